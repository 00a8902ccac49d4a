// The sinks that clients have advised, in one list for each connection point.
#pragma once

#include "foundation/locks.h"
#include "interfaces/events.h"
#include "platform/com/com_ptr.h"

#include <array>
#include <string>
#include <vector>

namespace zd {

struct NamedEvent {
  std::wstring channel;
  std::wstring name;
  std::wstring parameter;
  ComPtr<IUnknown> object;
};

// No sink is called or released under the lock, so a sink may advise and unadvise.
class EventSinks {
 public:
  // The points' interfaces, in the order in which a new sink is asked for them.
  static constexpr std::array kPoints = {IID_IMEvents, IID_IFrameEventSink, IID_IObjectEventSink};

  struct Connection {
    ComPtr<IDispatch> sink;
    DWORD cookie = 0;
  };

  HRESULT Add(IUnknown& sink, DWORD& cookie);
  HRESULT Remove(DWORD cookie);
  void Clear();

  bool IsEmpty();
  std::vector<Connection> Connections(size_t point);

  void Call(const NamedEvent& event);

 private:
  using Slots = std::vector<ComPtr<IDispatch>>;  // A removed sink leaves its slot empty.

  HRESULT Insert(size_t point, const ComPtr<IDispatch>& sink, DWORD& cookie);
  size_t SlotCount(size_t point);
  ComPtr<IDispatch> SinkAt(size_t point, size_t slot);

  SlimLock lock_;
  std::array<Slots, kPoints.size()> lists_;
};

}  // namespace zd
