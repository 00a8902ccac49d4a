// The event part of a live source: three connection points, and the queue that feeds their sinks.
#pragma once

#include "framework/event_queue.h"
#include "platform/com/object.h"
#include "proptree/node.h"

#include <ocidl.h>

namespace zd {

// Read at each Advise, from the "object" node of the settings and from their root.
inline constexpr Setting<bool> kEventsUseWindow{L"events.use_window", false};

class CProxyIMEvents_VB2 : public IConnectionPointContainer {
 public:
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** points) override;
  STDMETHODIMP FindConnectionPoint(REFIID id, IConnectionPoint** point) override;

  // On any thread. S_FALSE, with nothing queued, unless the queue has been restarted; also once the
  // source's last reference is gone, so a driver's callback needs none of its own.
  HRESULT QueueEvent(std::wstring_view channel, std::wstring_view name, std::wstring_view parameter,
                     IUnknown* object, EventDelivery delivery = EventDelivery::Queued);
  // When the device starts.
  void RestartEventQueue() { events_->Restart(); }
  // Before waiting for the device to stop: also ends the waits of synchronous producers.
  void StopEventQueue() { events_->Stop(); }

 protected:
  CProxyIMEvents_VB2(const ComObjectRoot& owner, XMLNodePtr settings);
  ~CProxyIMEvents_VB2() { events_->Shutdown(); }

  // Writes the default into the "object" node, over whatever was loaded.
  void ResetEventSettings();

 private:
  class Point : public ComObjectRoot, public IConnectionPoint {
   public:
    using Interfaces = InterfaceMap<IConnectionPoint, FreeThreadedMarshaler>;

    Point(CProxyIMEvents_VB2& source, size_t index) : source_(source), index_(index) {}

    STDMETHODIMP GetConnectionInterface(IID* id) override;
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override;
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
    STDMETHODIMP Unadvise(DWORD cookie) override;
    STDMETHODIMP EnumConnections(IEnumConnections** connections) override;

   private:
    CProxyIMEvents_VB2& source_;
    const size_t index_;
  };

  bool WantsWindow() const;

  const ComObjectRoot& eventOwner_;
  const XMLNodePtr eventSettings_;
  const std::shared_ptr<EventQueue> events_ = std::make_shared<EventQueue>();
  ComPart<Point> points_[EventSinks::kPoints.size()];
};

}  // namespace zd
