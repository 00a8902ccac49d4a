/*
 * Tests how a source delivers events to its advised sinks, either from a separate thread or
 * through a message-only window on the thread that advised. The fixture fires events through the
 * source and records each call with its thread. In window mode a queued event arrives only when
 * the test dispatches messages, otherwise the test waits for the recorder. Later tests release the
 * source, the sink or the window while events are still pending or being delivered.
 */
#include "tests/framework/source_fixture.h"
#include "tests/support/recorders.h"

#include <olectl.h>

#include <thread>

namespace zd::test {
namespace {

void DispatchPendingMessages() {
  // Peeking doesn't block, so this handles what has been posted so far and returns once the queue
  // is empty.
  for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) DispatchMessageW(&message);
}

bool OwnsEventWindow() {
  // Passing the last window found continues the search behind it. Windows with the same title may
  // belong to other threads, so the owner is compared too.
  for (HWND window = nullptr;
       (window = FindWindowExW(HWND_MESSAGE, window, nullptr, L"~[ MObject Events ]~"));) {
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) return true;
  }
  return false;
}

class Events : public SourceFixture {
 protected:
  Events() { source->RestartEventQueue(); }

  // Drops the fixture's sink before the base class looks at what is left. Some tests call this
  // themselves while their locals still exist, so it has to bear a second call by the test
  // framework.
  void TearDown() override {
    sink.Reset();
    SourceFixture::TearDown();
  }

  DWORD Advise() { return sink->Advise(client.Object()); }
  DWORD AdviseWithWindow() {
    // Set before advising, since the window belongs to the thread that advises.
    client.Set(L"object::events.use_window", L"true");
    return Advise();
  }

  HRESULT Fire(const std::wstring& parameter, EventDelivery delivery = EventDelivery::Queued) {
    return source->QueueEvent(L"Deck", L"Update", parameter, source->GetDeviceInterface(),
                              delivery);
  }

  ComPtr<IConnectionPoint> Point(REFIID id) {
    ComPtr<IConnectionPoint> point;
    ThrowIfFailed(client.As<IConnectionPointContainer>()->FindConnectionPoint(id, point.Put()));
    return point;
  }

  ComPtr<EventRecorder> sink = MakeObject<EventRecorder>();
};

TEST_F(Events, SinkJoinsTheListOfItsFirstInterfaceAndObjectSinksComeFirst) {
  const auto both = MakeObject<EventRecorder>(std::vector{IID_IObjectEventSink, IID_IMEvents});
  const auto frames = MakeObject<EventRecorder>(std::vector{IID_IFrameEventSink});
  const auto objects = MakeObject<EventRecorder>(std::vector{IID_IObjectEventSink});
  // Checks the order from inside the call: the counts agree only if the object sink has already
  // received the same event. Called later, it would be one behind.
  both->onEvent = [&](const RecordedEvent&) { EXPECT_EQ(objects->Count(), both->Count()); };
  // The high word of a cookie is the number of the list and the low word the slot, counted from 1,
  // so 0x20001 is slot 1 of list 2. This sink names two interfaces and lands in list 0, although
  // it puts the interface of list 2 first: the source's order decides.
  EXPECT_EQ(both->Advise(client.Object()), 1U);
  EXPECT_EQ(frames->Advise(client.Object()), 0x10001U);
  EXPECT_EQ(objects->Advise(client.Object()), 0x20001U);
  EXPECT_EQ(Advise(), 2U);

  EXPECT_OK(Fire(L"1"));
  EXPECT_OK(Fire(L"2"));
  // This sink was advised after the others, so it is the one to wait for before their counts are
  // read.
  ASSERT_TRUE(sink->WaitFor(2));
  EXPECT_EQ(both->Count(), 2U);
  EXPECT_EQ(frames->Count(), 0U);
  const RecordedEvent event = objects->Entries().at(1);
  EXPECT_EQ((Texts{event.channel, event.name, event.parameter}), (Texts{L"Deck", L"Update", L"2"}));
  EXPECT_EQ(event.object, client.Object());
  EXPECT_NE(event.thread, GetCurrentThreadId());
}

TEST_F(Events, BadSinksAndCookiesAreRefusedAndSlotsAreReused) {
  const auto point = Point(IID_IFrameEventSink);
  // Starts at a value other than zero to show that a refused advise clears the cookie.
  DWORD cookie = 7;
  EXPECT_HR(point->Advise(nullptr, &cookie), E_POINTER);
  EXPECT_HR(point->Advise(client.Object(), &cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cookie, 0U);

  Advise();
  Advise();
  // The cookie belongs to list 0, yet the point for frame sinks accepts it, because the cookie
  // itself tells the list.
  EXPECT_OK(point->Unadvise(1));
  // In turn: no slot at all, the slot just freed, one not yet given out, an empty list, and a list
  // beyond the last.
  for (const DWORD bad : {0, 1, 3, 0x10001, 0x30001}) {
    EXPECT_HR(point->Unadvise(bad), CONNECT_E_NOCONNECTION);
  }
  // The free slot 1 is used again before a third is added.
  EXPECT_EQ(Advise(), 1U);
  ComPtr<IConnectionPoint> none;
  EXPECT_HR(source->FindConnectionPoint(IID_IUnknown, none.Put()), CONNECT_E_NOCONNECTION);
}

TEST_F(Events, PointsAndConnectionsCanBeEnumerated) {
  Advise();
  Advise();
  sink->Unadvise(client.Object(), 1);

  ComPtr<IEnumConnectionPoints> points;
  ComPtr<IEnumConnectionPoints> clone;
  ComPtr<IConnectionPoint> point;
  ASSERT_OK(source->EnumConnectionPoints(points.Put()));
  // There are three points. After two are skipped, the clone starts from the same position and
  // reads the last one without moving the original, so skipping two more falls short with S_FALSE.
  EXPECT_OK(points->Skip(2));
  ASSERT_OK(points->Clone(clone.Put()));
  ASSERT_OK(clone->Next(1, point.Put(), nullptr));
  IID id{};
  EXPECT_OK(point->GetConnectionInterface(&id));
  EXPECT_EQ(id, IID_IObjectEventSink);
  EXPECT_HR(points->Skip(2), S_FALSE);
  EXPECT_OK(points->Reset());
  ASSERT_OK(points->Next(1, point.Put(), nullptr));

  ComPtr<IConnectionPointContainer> container;
  EXPECT_OK(point->GetConnectionPointContainer(container.Put()));
  EXPECT_TRUE(IsEqualObject(container.Get(), client.Object()));
  ComPtr<IEnumConnections> connections;
  ASSERT_OK(point->EnumConnections(connections.Put()));
  CONNECTDATA data[2] = {};
  ULONG fetched = 0;
  // Two are asked for but only the connection with cookie 2 is left, hence S_FALSE with one
  // fetched.
  EXPECT_HR(connections->Next(2, data, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 1U);
  EXPECT_EQ(data[0].dwCookie, 2U);
  // The enumerator hands over a reference with the pointer. Adopting it releases that reference,
  // which would otherwise keep the sink alive.
  EXPECT_TRUE(IsEqualObject(ComPtr<IUnknown>::Adopt(data[0].pUnk).Get(), sink.Get()));
}

TEST_F(Events, AreAcceptedOnlyWhileTheSourceRuns) {
  EXPECT_HR(MakeObject<TestSource>()->QueueEvent(L"", L"", L"", nullptr), S_FALSE);
  source->CloseObject();
  EXPECT_HR(Fire(L"closed"), S_FALSE);
  // A start that fails must leave the queue as closed as it was before.
  source->startResult = kErrorNoDevice;
  EXPECT_HR(source->StartObject(nullptr), kErrorNoDevice);
  EXPECT_HR(Fire(L"failed"), S_FALSE);
  source->startResult = S_OK;
  client.OpenReader();
  EXPECT_OK(Fire(L"open"));
}

TEST_F(Events, WindowDeliversOnTheAdvisingThreadUntilTheLastSinkLeaves) {
  EXPECT_EQ(client.Get(L"object::events.use_window"), L"false");
  // The short name reaches the same setting as the full one.
  client.Set(L"events.use_window", L"true");
  const DWORD first = Advise();
  const DWORD second = Advise();
  EXPECT_OK(sink->Unadvise(client.Object(), first));

  // Waiting for the background call proves that the event has been queued, so a count of zero
  // means that it is held for this thread's message loop.
  InBackground([&] { Fire(L"queued"); }).get();
  EXPECT_EQ(sink->Count(), 0U);
  // The firing thread also owns the window, so a synchronous event mustn't wait for a dispatch
  // that only this thread could do.
  Fire(L"own", EventDelivery::Synchronous);
  DispatchPendingMessages();
  ASSERT_EQ(sink->Count(), 2U);
  EXPECT_EQ(sink->Entries()[0].thread, GetCurrentThreadId());

  EXPECT_TRUE(OwnsEventWindow());
  EXPECT_OK(sink->Unadvise(client.Object(), second));
  EXPECT_FALSE(OwnsEventWindow());
}

TEST_F(Events, FullQueueLosesItsOldestEvent) {
  AdviseWithWindow();
  // Fires one event more than the queue holds, numbered from 0. Nothing is dispatched meanwhile,
  // so event 0 is pushed out and event 1 becomes the oldest.
  for (size_t i = 0; i <= EventQueue::kMostRecords; ++i) Fire(std::to_wstring(i));
  DispatchPendingMessages();
  ASSERT_EQ(sink->Count(), EventQueue::kMostRecords);
  EXPECT_EQ(sink->Entries().front().parameter, L"1");
}

TEST_F(Events, SynchronousProducerWaitsForTheSinkButNotForever) {
  Event gate(Event::Kind::ManualReset);
  sink->onEvent = [&](const RecordedEvent&) { gate.Wait(); };
  Advise();
  // On a thread of its own, as a driver's callback is, so that only the messages posted here reach
  // the producer.
  InBackground([&] {
    PreciseClock clock;
    EXPECT_OK(Fire(L"slow", EventDelivery::Synchronous));
    // The gate is still closed, so only the time limit can have ended this wait.
    EXPECT_GE(ClockNow(clock), kTicksPerSecond * 9 / 10);

    // A message for the producer's thread ends the wait once it is dispatched.
    const DWORD producer = GetCurrentThreadId();
    const std::jthread poster([&] {
      // Gives the producer time to be inside its wait when the message arrives.
      Sleep(50);
      PostThreadMessageW(producer, WM_USER, 0, 0);
    });
    ClockReset(clock, 0);
    EXPECT_OK(Fire(L"interrupted", EventDelivery::Synchronous));
    // Well below the time limit seen above, so it was the message that ended the wait.
    EXPECT_LT(ClockNow(clock), kTicksPerSecond / 2);
  }).get();
  EXPECT_OK(Fire(L"behind them"));

  // The sink is still stuck in the first event here. All three must arrive once the gate opens, so
  // stopping the queue doesn't discard what it has accepted.
  source->StopEventQueue();
  gate.Set();
  EXPECT_TRUE(sink->WaitFor(3));
  // Called while the gate still exists, because the sink's callback refers to it.
  TearDown();
}

// Each of the following leaves it to the fixture to see that nothing stays behind.

TEST_F(Events, PendingEventsOfAClosedWindowLetGoOfTheSource) {
  const DWORD cookie = AdviseWithWindow();
  Fire(L"never dispatched");
  // The window is given up from a thread that doesn't own it, while an event for it is pending.
  // The source has to be free before this thread dispatches anything.
  InBackground([&] { EXPECT_OK(sink->Unadvise(client.Object(), cookie)); }).get();
  TearDown();
  DispatchPendingMessages();
  EXPECT_FALSE(OwnsEventWindow());
}

TEST_F(Events, SourceMayBeReleasedAwayFromItsWindow) {
  AdviseWithWindow();
  // Names no object, unlike Fire, so the event doesn't hold the source through one.
  source->QueueEvent(L"", L"", L"", nullptr);
  InBackground([&] { ReleaseSource(); }).get();
  DispatchPendingMessages();
  EXPECT_EQ(sink->Count(), 0U);
  EXPECT_FALSE(OwnsEventWindow());
}

TEST_F(Events, ThreadTakesOverFromAWindowWhoseThreadHasEnded) {
  // A window is destroyed when its thread ends, so later events need another way to the sink.
  InBackground([&] { AdviseWithWindow(); }).get();
  Fire(L"1");
  EXPECT_TRUE(sink->WaitFor(1));
}

TEST_F(Events, LastReferenceMayBeThatOfAnEvent) {
  Event gate(Event::Kind::ManualReset);
  std::atomic<DWORD> destroyedOn = 0;
  source->onDestroy = [&] { destroyedOn = GetCurrentThreadId(); };
  sink->onEvent = [&](const RecordedEvent&) { gate.Wait(); };
  Advise();
  Fire(L"1");
  // The event names the source and the sink is held at the gate, so the event still refers to the
  // source when the fixture lets go. The destructor then runs on the delivering thread.
  ReleaseSource();
  gate.Set();
  ASSERT_TRUE(WaitUntil([&] { return destroyedOn != 0; }));
  EXPECT_EQ(destroyedOn, sink->Entries().at(0).thread);
}

TEST_F(Events, DriverThatFiresAfterTheLastReleaseIsRefused) {
  AdviseWithWindow();
  // The hook runs while the fixture's pointer is being released, so it reaches the object through
  // a reference taken beforehand.
  TestSource& dying = *source;
  dying.onFinalRelease = [&] {
    EXPECT_HR(dying.QueueEvent(L"", L"", L"", dying.GetDeviceInterface()), S_FALSE);
  };
  ReleaseSource();
  DispatchPendingMessages();
  EXPECT_EQ(sink->Count(), 0U);
}

TEST_F(Events, SlowSinkOutlivesTheSource) {
  Event gate(Event::Kind::ManualReset);
  std::atomic<bool> finished = false;
  sink->onEvent = [&](const RecordedEvent&) { finished = gate.Wait(); };
  Advise();
  source->QueueEvent(L"", L"", L"", nullptr);
  // Makes sure that the sink is inside its call before the source goes away.
  ASSERT_TRUE(sink->WaitFor(1));
  ReleaseSource();
  gate.Set();
  // Must not return before the sink's call has ended, or the flag could still be false.
  TearDown();
  EXPECT_TRUE(finished);
}

TEST_F(Events, SinkMayUnadviseAndFireFromItsCall) {
  const auto later = MakeObject<EventRecorder>();
  sink->onEvent = [&](const RecordedEvent&) {
    // Queued during the delivery of the first event. The sink then removes itself, so only the
    // later sink receives both.
    Fire(L"second");
    EXPECT_OK(sink->Unadvise(client.Object(), 1));
  };
  Advise();
  later->Advise(client.Object());
  Fire(L"first");
  ASSERT_TRUE(later->WaitFor(2));
  EXPECT_EQ(sink->Count(), 1U);
}

}  // namespace
}  // namespace zd::test
