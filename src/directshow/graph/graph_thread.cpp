/*
 * Runs a thread that waits for a graph's events and hands them to an owner. Attach makes a fresh
 * record, which this object and the thread share; Detach stops the graph, then the thread, and
 * then clears the record. The record's lock covers the owner and the event interface, and its busy
 * guard keeps calls on that interface apart.
 */
#include "directshow/graph/graph_thread.h"

#include "platform/com/scope_exit.h"

#include <algorithm>
#include <exception>

namespace zd {
namespace {

// A parameter that FreeEventParams has released no longer stands for anything usable, so 0 is
// passed on in its place.
LONG_PTR Kept(LONG_PTR param, bool freed) { return freed ? 0 : param; }

}  // namespace

struct GraphThreadControl::Events {
  SlimLock lock;  // Over the interface and the owner; never held in a call to the owner.
  ComPtr<IMediaEventEx> events;
  BusyGuard guard;
  GraphEventReceiver* owner = nullptr;
  WorkerThread thread;

  GraphEventReceiver* Owner() {
    std::shared_lock hold(lock);
    return owner;
  }
};

GraphThreadControl::GraphThreadControl() : events_(std::make_shared<Events>()) {}

GraphThreadControl::~GraphThreadControl() {
  const BusyGuard::Scope closing(closeGuard_);
  // Does nothing if the guard is already held, as it is during Attach. The time of 0 means that
  // the thread is not waited for.
  if (closing) Detach(0);
}

bool GraphThreadControl::IsThreadRunning() const {
  std::shared_lock lock(lock_);
  return events_->thread.GetState() == WorkerThread::State::Running;
}

HRESULT GraphThreadControl::Attach(GraphEventReceiver* owner, IUnknown* graph) {
  RETURN_HR_IF(E_INVALIDARG, !owner || !graph);
  const BusyGuard::Scope attaching(closeGuard_);
  RETURN_HR_IF(E_FAIL, !attaching || IsThreadRunning());

  // A thread that was let go may still be on its way out with the old record.
  const auto events = std::make_shared<Events>();
  events->owner = owner;
  RETURN_IF_FAILED(AttachGraph(graph, events));
  auto undo = OnScopeExit([&] {
    control_.Release();
    std::scoped_lock lock(events->lock);
    events->events = nullptr;
  });

  OAEVENT handle = 0;
  {
    // The guard has to be free again before the thread starts, because ProcessEvents turns back
    // without reading an event when it finds it held.
    const BusyGuard::Scope busy(events->guard);
    RETURN_HR_IF(E_FAIL, !busy);
    RETURN_IF_FAILED(events->events->GetEventHandle(&handle));
  }
  const auto graphEvent = reinterpret_cast<HANDLE>(handle);
  RETURN_HR_IF_NULL(E_FAIL, graphEvent);
  {
    // The new record is put in place before the thread starts, so IsThreadRunning and Detach look
    // at the thread that is about to run.
    std::scoped_lock lock(lock_);
    events_ = events;
  }
  // The thread's function holds its own share of the record, which therefore outlives a Detach
  // that does not wait.
  RETURN_IF_FAILED(events->thread.Start([events, graphEvent] { Run(events, graphEvent); }));
  undo.Dismiss();
  return S_OK;
}

HRESULT GraphThreadControl::AttachGraph(IUnknown* graph, const std::shared_ptr<Events>& events) {
  RETURN_IF_FAILED(control_.Attach(graph));
  // Covers a graph without the event interface; after success, the undo in Attach takes over this
  // duty.
  auto undo = OnScopeExit([&] { control_.Release(); });
  std::scoped_lock lock(events->lock);
  events->events = Query<IMediaEventEx>(graph, IID_IMediaEventEx);
  RETURN_HR_IF_NULL(E_NOINTERFACE, events->events);
  undo.Dismiss();
  return S_OK;
}

void GraphThreadControl::Detach(DWORD milliseconds) {
  StopGraph();
  std::shared_ptr<Events> events;
  {
    std::shared_lock lock(lock_);
    events = events_;
  }
  StopThread(*events, milliseconds);
  control_.Release();
  // Declared ahead of the guard and the lock, so it is destroyed after them and the interface is
  // released with neither held.
  ComPtr<IMediaEventEx> released;
  const BusyGuard::Scope busy(events->guard);
  std::scoped_lock lock(events->lock);
  events->owner = nullptr;
  // If the thread is using the interface just now, it stays in the record and goes when the last
  // holder of the record does.
  if (busy) released = std::exchange(events->events, nullptr);
}

// Asks and waits for nothing: a graph that is slow to pause is told to stop all the same.
void GraphThreadControl::StopGraph() {
  const BusyGuard::Scope busy(control_.Guard());
  if (!busy) return;
  OAFilterState state = State_Stopped;
  if (FAILED(control_.GetState(state, 0)) || state == State_Stopped) return;
  const ComPtr<IMediaControl> control = control_.Current();
  if (!control) return;
  // A running graph is paused before it is stopped; a paused one is stopped directly. Neither
  // result is looked at.
  if (state != State_Paused) control->Pause();
  control->Stop();
}

void GraphThreadControl::StopThread(Events& events, DWORD milliseconds) {
  // Only the first of several callers at once stops the thread: it gets 0 from the counter, a
  // second one gets 1 and passes by. A thread that has not ended in time is let go.
  if (stoppers_.fetch_add(1) == 0 && events.thread.GetState() != WorkerThread::State::Idle &&
      events.thread.Stop({.milliseconds = milliseconds}) != S_OK) {
    // The thread keeps its record alive, and finds no one to call when it comes out.
    std::scoped_lock lock(events.lock);
    events.owner = nullptr;
    events.thread.Detach();
  }
  --stoppers_;
}

// The graph thread

void GraphThreadControl::Run(const std::shared_ptr<Events>& events, HANDLE graphEvent) {
  // When both are signalled the wait reports the lower index, so a request to wake up or end comes
  // before further graph events.
  const HANDLE handles[] = {events->thread.WakeEvent(), graphEvent};
  while (events->thread.ShouldRun()) {
    const DWORD signalled = WaitForMultipleObjects(std::size(handles), handles, FALSE, INFINITE);
    if (signalled == WAIT_OBJECT_0) continue;
    // Any other result, such as a failed wait, ends the loop, since trying again could spin
    // without end.
    if (signalled != WAIT_OBJECT_0 + 1) break;
    try {
      ProcessEvents(*events);
    } catch (const std::exception&) {
      // An owner that ran out of memory over one event gets the next one.
    }
  }
  if (GraphEventReceiver* owner = events->Owner()) owner->OnGraphThreadEnd();
}

// Empties the queue, as one signal may stand for several events. Each event reaches the owner
// twice: raw while its parameters are still valid, then again after they are freed.
void GraphThreadControl::ProcessEvents(Events& events) {
  for (;;) {
    long code = 0;
    LONG_PTR param1 = 0, param2 = 0;
    {
      // The lock must be let go before the owner is called: Owner() takes it again, and the owner
      // may be slow.
      const BusyGuard::Scope busy(events.guard);
      std::scoped_lock lock(events.lock);
      if (!busy || !events.events || events.events->GetEvent(&code, &param1, &param2, 0) != S_OK) {
        return;
      }
    }
    if (GraphEventReceiver* owner = events.Owner()) owner->OnGraphEventRaw(code, param1, param2);
    {
      const BusyGuard::Scope busy(events.guard);
      std::scoped_lock lock(events.lock);
      // Detach may have taken the interface during the raw call; the second call is then dropped
      // too.
      if (!events.events) return;
      if (busy) events.events->FreeEventParams(code, param1, param2);
    }
    // An event code outside this table keeps both parameters. If just the first is marked as
    // freed, the owner gets 0 and the unchanged second.
    const auto* freed = std::ranges::find(kFreedEventParams, code, &FreedEventParams::code);
    if (freed != std::end(kFreedEventParams)) {
      param1 = Kept(param1, freed->param1);
      param2 = Kept(param2, freed->param2);
    }
    if (GraphEventReceiver* owner = events.Owner()) owner->OnGraphEvent(code, param1, param2);
  }
}

}  // namespace zd
