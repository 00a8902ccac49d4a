/*
 * Tests the changing of a graph's state and the thread that delivers a graph's events to its
 * owner. The state tests drive a scripted control, which logs the calls it gets and settles after
 * a set number of looks. The thread tests mostly use a real filter graph: events go in through its
 * sink, come out on the graph thread and are recorded in a log. Because they arrive on another
 * thread, a test polls the log until the expected number is there before it compares anything.
 */
#include "directshow/graph/graph_thread.h"
#include "platform/com/object.h"
#include "tests/support/results.h"
#include "tests/support/wait.h"

#include <vfwmsgs.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace zd::test {
namespace {

// A graph whose state changes take as many looks as the test says, and settle with its answer.
class ScriptedControl : public ComObjectRoot, public IMediaControl {
 public:
  using Interfaces = InterfaceMap<IMediaControl>;

  OAFilterState state = State_Stopped;
  int slowLooks = 0;  // How often a change answers "under way" before it settles; -1 for never.
  // What GetState answers once the looks are used up; VFW_S_CANT_CUE stands for a change that ends
  // without data to show.
  HRESULT settled = S_OK;
  std::wstring calls;
  // A real graph's events, so that a graph thread can serve this one.
  ComPtr<IUnknown> events;

  // Sets both states, since GetState copies the target over the state and would otherwise undo a
  // starting state. Nothing is added to the recorded calls.
  void Settle(OAFilterState settledState) { state = target_ = settledState; }

  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                      UINT*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP Run() override { return Change(L"Run ", State_Running); }
  STDMETHODIMP Pause() override { return Change(L"Pause ", State_Paused); }
  STDMETHODIMP Stop() override { return Change(L"Stop ", State_Stopped); }
  STDMETHODIMP GetState(LONG, OAFilterState* out) override {
    // A count of -1 is not zero and is not decremented, so the change stays under way for good. A
    // count of 3 gives three intermediate answers, and the fourth look settles.
    if (looksLeft_ != 0) {
      if (looksLeft_ > 0) --looksLeft_;
      *out = target_;
      return VFW_S_STATE_INTERMEDIATE;
    }
    *out = state = target_;
    return settled;
  }
  STDMETHODIMP RenderFile(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP AddSourceFilter(BSTR, IDispatch**) override { return E_NOTIMPL; }
  STDMETHODIMP get_FilterCollection(IDispatch**) override { return E_NOTIMPL; }
  STDMETHODIMP get_RegFilterCollection(IDispatch**) override { return E_NOTIMPL; }
  STDMETHODIMP StopWhenReady() override { return E_NOTIMPL; }

  // Lends out the event interface of the real graph, because this class has no events of its own.
  // Without a graph in that field the request fails.
  HRESULT QueryOtherInterface(REFIID id, void** out) {
    return events && id == IID_IMediaEventEx ? events->QueryInterface(id, out) : E_NOINTERFACE;
  }

 private:
  // Each call is logged with a trailing space, so a sequence reads as "Pause Run ". A slow change
  // leaves the state alone and returns S_FALSE; GetState then finishes it.
  HRESULT Change(const wchar_t* call, OAFilterState target) {
    calls += call;
    target_ = target;
    looksLeft_ = slowLooks;
    if (slowLooks != 0) return S_FALSE;
    state = target;
    return S_OK;
  }

  OAFilterState target_ = State_Stopped;
  int looksLeft_ = 0;
};

struct StateCase {
  const wchar_t* name;
  OAFilterState from;
  OAFilterState wanted;
  int slowLooks;
  HRESULT settled;
  DWORD milliseconds;
  HRESULT expected;
  std::wstring calls;
};

TEST(MediaControl, ChangesStateThroughPausedAndWaitsWithinItsLimit) {
  // Stopped and Running are reached from each other by way of Paused, so one request can make two
  // calls. The second call waits for the first to settle: with a limit of 0 a slow Pause gives
  // E_FAIL, with 30 ms one that stays under way gives VFW_E_TIMEOUT, and in both cases Run is not
  // called. A change that settles with VFW_S_CANT_CUE counts as S_FALSE, not as a failure.
  const StateCase cases[] = {
      {L"at once", State_Stopped, State_Running, 0, S_OK, 500, S_OK, L"Pause Run "},
      {L"already there", State_Running, State_Running, 0, S_OK, 500, S_OK, L""},
      {L"down to stopped", State_Running, State_Stopped, 0, S_OK, 500, S_OK, L"Pause Stop "},
      {L"paused only", State_Stopped, State_Paused, 0, S_OK, 500, S_OK, L"Pause "},
      {L"slow, waited for", State_Stopped, State_Running, 3, S_OK, 500, S_OK, L"Pause Run "},
      {L"slow, cannot cue", State_Paused, State_Running, 3, VFW_S_CANT_CUE, 500, S_FALSE, L"Run "},
      {L"slow, no limit", State_Stopped, State_Running, 3, S_OK, 0, E_FAIL, L"Pause "},
      {L"never settles", State_Stopped, State_Running, -1, S_OK, 30, VFW_E_TIMEOUT, L"Pause "},
  };
  for (const StateCase& test : cases) {
    SCOPED_TRACE(testing::Message() << test.name);
    const auto graph = MakeObject<ScriptedControl>();
    graph->Settle(test.from);
    graph->slowLooks = test.slowLooks;
    graph->settled = test.settled;
    MediaControl control;
    ASSERT_OK(control.Attach(graph.Get()));
    EXPECT_EQ(control.SetState(test.wanted, test.milliseconds, Pumping::On), test.expected);
    EXPECT_EQ(graph->calls, test.calls);
  }
}

TEST(MediaControl, TurnsAwayASecondHolderAtOnce) {
  const auto graph = MakeObject<ScriptedControl>();
  MediaControl control;
  // Holding the guard plays the part of another caller in the middle of a call. It is declared
  // after the control, so it is released before the control is destroyed.
  const BusyGuard::Scope held(control.Guard());
  EXPECT_EQ(control.Attach(graph.Get()), E_FAIL);
  EXPECT_FALSE(control.IsAttached());
}

// Records what the graph thread hands on; can detach from inside a call, as a source does when its
// device is lost.
class EventLog : public GraphEventReceiver {
 public:
  struct Event {
    long code;
    LONG_PTR param1, param2;
    bool operator==(const Event&) const = default;
  };

  // When set, the first thing an event does is detach this control from within the graph thread.
  GraphThreadControl* detachOnEvent = nullptr;
  std::function<void()> duringEvent;

  void OnGraphEventRaw(long code, LONG_PTR param1, LONG_PTR param2) override {
    std::scoped_lock lock(lock_);
    raw_.push_back({code, param1, param2});
  }
  void OnGraphEvent(long code, LONG_PTR param1, LONG_PTR param2) override {
    // Both hooks run before the lock is taken. A stalled hook would otherwise block Passed() and
    // Raw() in the test as well.
    if (detachOnEvent) detachOnEvent->Detach(INFINITE);
    if (duringEvent) duringEvent();
    std::scoped_lock lock(lock_);
    passed_.push_back({code, param1, param2});
  }
  void OnGraphThreadEnd() override { ++ended_; }

  std::vector<Event> Raw() {
    std::scoped_lock lock(lock_);
    return raw_;
  }
  std::vector<Event> Passed() {
    std::scoped_lock lock(lock_);
    return passed_;
  }
  int Ended() const { return ended_; }

 private:
  std::mutex lock_;
  std::vector<Event> raw_, passed_;
  // Counted on the graph thread and read by the test without the lock, hence atomic.
  std::atomic<int> ended_ = 0;
};

class GraphThread : public testing::Test {
 protected:
  GraphThread() { ThrowIfFailed(CoCreate(CLSID_FilterGraph, graph_)); }

  void Notify(long code, LONG_PTR param1, LONG_PTR param2) {
    ThrowIfFailed(graph_.As<IMediaEventSink>(IID_IMediaEventSink)->Notify(code, param1, param2));
  }

  // Waits until a change under way is complete, so the answer is a settled state.
  OAFilterState GraphState() {
    OAFilterState state = State_Stopped;
    ThrowIfFailed(graph_.As<IMediaControl>()->GetState(INFINITE, &state));
    return state;
  }

  ComPtr<IGraphBuilder> graph_;
  // As a member of the fixture the log outlives the thread controls, which are locals of the test
  // bodies.
  EventLog log_;
};

TEST_F(GraphThread, HandsOnEventsWithoutTheParamsThatWereFreed) {
  GraphThreadControl thread;
  ASSERT_OK(thread.Attach(&log_, graph_.Get()));
  EXPECT_EQ(thread.Attach(&log_, graph_.Get()), E_FAIL);

  Notify(EC_DEVICE_LOST, 5, 1);
  Notify(EC_USER, 7, 8);
  Notify(EC_SEGMENT_STARTED, 6, 9);
  ASSERT_TRUE(WaitUntil([&] { return log_.Passed().size() == 3; }));
  // The raw call still sees the first parameters 5 and 6. In the later call they are 0, since what
  // they stood for has been freed by then; the second parameters and the user event pass
  // unchanged.
  EXPECT_EQ(log_.Raw(), (std::vector<EventLog::Event>{
                            {EC_DEVICE_LOST, 5, 1}, {EC_USER, 7, 8}, {EC_SEGMENT_STARTED, 6, 9}}));
  EXPECT_EQ(log_.Passed(),
            (std::vector<EventLog::Event>{
                {EC_DEVICE_LOST, 0, 1}, {EC_USER, 7, 8}, {EC_SEGMENT_STARTED, 0, 9}}));

  // Waiting without a limit means that the thread has ended before the checks below look at it.
  thread.Detach(INFINITE);
  EXPECT_FALSE(thread.IsThreadRunning());
  EXPECT_FALSE(thread.Control().IsAttached());
  EXPECT_EQ(log_.Ended(), 1);
}

TEST_F(GraphThread, DetachStopsARunningGraph) {
  GraphThreadControl thread;
  ASSERT_OK(thread.Attach(&log_, graph_.Get()));
  ASSERT_OK(thread.Control().SetState(State_Running, 5000, Pumping::On));
  EXPECT_EQ(GraphState(), State_Running);

  thread.Detach(500);
  EXPECT_EQ(GraphState(), State_Stopped);
  // After the detach the control has no graph left to act on.
  EXPECT_EQ(thread.Control().SetState(State_Running, 500), E_FAIL);

  // One that never settles is told to stop all the same, without a wait.
  const auto slow = MakeObject<ScriptedControl>();
  slow->events = graph_;
  slow->Settle(State_Running);
  slow->slowLooks = -1;
  ASSERT_OK(thread.Attach(&log_, slow.Get()));
  thread.Detach(500);
  EXPECT_EQ(slow->calls, L"Pause Stop ");
}

TEST_F(GraphThread, DetachingFromItsOwnThreadLetsItEndAndAttachAgain) {
  GraphThreadControl thread;
  log_.detachOnEvent = &thread;
  ASSERT_OK(thread.Attach(&log_, graph_.Get()));
  // The handler detaches without a time limit from the very thread it would wait for, so this test
  // would hang if the detach waited for its own thread.
  Notify(EC_DEVICE_LOST, 0, 0);
  // The owner records the event after its detach has returned.
  ASSERT_TRUE(WaitUntil([&] { return !thread.IsThreadRunning() && log_.Passed().size() == 1; }));
  EXPECT_EQ(log_.Ended(), 0) << "no call after a detach";

  // Cleared while no graph thread runs, so the second event is recorded without another detach.
  log_.detachOnEvent = nullptr;
  ASSERT_OK(thread.Attach(&log_, graph_.Get()));
  Notify(EC_USER, 1, 2);
  ASSERT_TRUE(WaitUntil([&] { return log_.Passed().size() == 2; }));
}

TEST_F(GraphThread, GivesUpWaitingForAStalledOwnerAndLetsItsThreadEndByItself) {
  std::atomic<bool> inside = false, released = false, left = false;
  log_.duringEvent = [&] {
    // The exchange returns false for the first event and true for later ones, so the event sent
    // after the second attach passes straight through.
    if (inside.exchange(true)) return;  // Only the first event stalls.
    while (!released) Sleep(1);
    left = true;
  };
  GraphThreadControl thread;
  ASSERT_OK(thread.Attach(&log_, graph_.Get()));
  Notify(EC_USER, 1, 2);
  ASSERT_TRUE(WaitUntil([&] { return inside.load(); }));

  thread.Detach(50);
  EXPECT_FALSE(left) << "the detach waited for the owner";
  EXPECT_FALSE(thread.Control().IsAttached());
  // The first thread is still inside the owner's call here, and a new one must be able to start
  // beside it.
  ASSERT_OK(thread.Attach(&log_, graph_.Get()));
  released = true;
  ASSERT_TRUE(WaitUntil([&] { return left.load(); }));
  Notify(EC_USER, 3, 4);
  // Two entries: the stalled event, recorded once its call was let go, and the one sent to the new
  // thread.
  ASSERT_TRUE(WaitUntil([&] { return log_.Passed().size() == 2; }));
  thread.Detach(INFINITE);
  EXPECT_EQ(log_.Ended(), 1) << "only the thread that was waited for tells its end";
}

}  // namespace
}  // namespace zd::test
