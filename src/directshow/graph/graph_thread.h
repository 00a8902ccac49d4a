// Drives one filter graph: its state through MediaControl, and its events on a thread of its own,
// which hands each one to the owner.
#pragma once

#include "directshow/graph/media_control.h"
#include "foundation/worker_thread.h"

#include <memory>

namespace zd {

// Called on the graph thread, with no lock of the graph thread held. The owner must stay alive
// while it is inside a call, including one that is under way when a detach gives up waiting.
class GraphEventReceiver {
 public:
  // Before the event's parameters are freed.
  virtual void OnGraphEventRaw(long, LONG_PTR, LONG_PTR) {}
  // After, with the parameters that pointed to freed objects given as 0.
  virtual void OnGraphEvent(long code, LONG_PTR param1, LONG_PTR param2) = 0;
  virtual void OnGraphThreadEnd() {}

 protected:
  ~GraphEventReceiver() = default;
};

// The parameters of these events are freed objects once the event has been freed.
struct FreedEventParams {
  long code;
  bool param1;
  bool param2;
};
inline constexpr FreedEventParams kFreedEventParams[] = {
    {EC_REPAINT, true, false},
    {EC_FULLSCREEN_LOST, false, true},
    {EC_ACTIVATE, false, true},
    {EC_WINDOW_DESTROYED, true, false},
    {EC_DISPLAY_CHANGED, true, false},
    {EC_OLE_EVENT, true, true},
    {EC_NOTIFY_WINDOW, true, false},
    {EC_STREAM_CONTROL_STOPPED, true, false},
    {EC_STREAM_CONTROL_STARTED, true, false},
    {EC_END_OF_SEGMENT, true, false},
    {EC_SEGMENT_STARTED, true, false},
    {EC_DEVICE_LOST, true, false},
};

class GraphThreadControl {
 public:
  GraphThreadControl();
  // Detaches without waiting for the thread, unless another thread is closing.
  ~GraphThreadControl();

  MediaControl& Control() { return control_; }
  // Held by whoever attaches or closes, so that a second closer does not wait for the first.
  BusyGuard& CloseGuard() { return closeGuard_; }

  // Holds the graph's control and events and starts the thread. E_FAIL while the thread runs or
  // another thread attaches; E_INVALIDARG without owner or graph; E_NOINTERFACE for a graph that
  // has no control or events.
  HRESULT Attach(GraphEventReceiver* owner, IUnknown* graph);

  // Stops the graph, then the thread, and lets go of the graph. A thread that does not end in time,
  // or that detaches itself, ends by itself and calls no one after that.
  void Detach(DWORD milliseconds);

  bool IsThreadRunning() const;

 private:
  struct Events;

  HRESULT AttachGraph(IUnknown* graph, const std::shared_ptr<Events>& events);
  void StopGraph();
  void StopThread(Events& events, DWORD milliseconds);

  static void Run(const std::shared_ptr<Events>& events, HANDLE graphEvent);
  static void ProcessEvents(Events& events);

  MediaControl control_;
  BusyGuard closeGuard_;
  std::atomic<int> stoppers_ = 0;

  mutable SlimLock lock_;  // Over the pointer only.
  // Shared with the thread, which may outlive this object.
  std::shared_ptr<Events> events_;
};

}  // namespace zd
