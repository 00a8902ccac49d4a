/*
 * Checks a queue that hands frames to a worker thread, using a renderer whose handler stops at a
 * gate. Tests put numbered frames straight into the queue to see its own result, or send them
 * through the client. While the gate is shut the worker sits with frame 1, so what waits behind it
 * is known exactly. Once the gate opens, the journals tell what came out and in which order.
 */
#include "framework/active_queue.h"
#include "framework/local_frame.h"
#include "tests/framework/source_fixture.h"
#include "tests/support/recorders.h"

#include <vfwmsgs.h>

namespace zd::test {
namespace {

using Numbers = std::vector<int64_t>;

// Shows each frame once the gate is open.
class TestRenderer : public WithoutDevices<DeviceObject>, public IZDReceiver {
 public:
  using Interfaces = DeviceInterfaces<IZDReceiver>;

  TestRenderer() { queue.SetStatsNode(GetPropsNode(L"stat")); }

  STDMETHODIMP CloseDevice() override { return queue.Stop() ? S_OK : S_FALSE; }
  STDMETHODIMP ReceiveFrame(IMFrame_I* frame, int64_t timeout, BSTR) override {
    ComPtr<IFrameBuffer> local;
    RETURN_IF_FAILED(GetLocalFrame(frame, local));
    return queue.Put(local.As<IMFrame_I>().Get(), timeout) < 0 ? S_FALSE : S_OK;
  }

  Event gate{Event::Kind::ManualReset};
  std::atomic<HRESULT> nextAnswer = S_OK;
  std::atomic<int> priority = 0;
  Journal<int64_t> shown;
  Journal<int64_t> remaining;
  // Last member, so it is destroyed before the gate and journals that its handler uses. shown is
  // written after priority and remaining, so a test that has waited for shown can read both. An
  // answer serves one call, as exchange() puts S_OK back.
  CDeqActive<IMFrame_I> queue{[this](IMFrame_I* frame, int32_t left) {
    priority = GetThreadPriority(GetCurrentThread());
    remaining.Add(left);
    shown.Add(NumberOf(frame));
    gate.Wait();
    return nextAnswer.exchange(S_OK);
  }};
};

class Queue : public testing::Test {
 protected:
  void TearDown() override {
    // Opened first, as a worker held in the handler would keep its frame alive.
    renderer->gate.Set();
    client.Release();
    renderer.Reset();
    EXPECT_EQ(core.LiveFrames(), 0);
  }

  int32_t Put(int64_t number, int64_t timeout = 0) {
    return queue.Put(NumberedFrame(number).Get(), timeout);
  }

  // Leaves the worker in its handler with frame 1.
  void BlockWorker() {
    EXPECT_EQ(Put(1), 1);
    EXPECT_TRUE(renderer->shown.WaitFor(1));
  }

  // The gate stays open afterwards, and numbers is the whole history since the test began.
  void ExpectShown(const Numbers& numbers) {
    renderer->gate.Set();
    EXPECT_TRUE(renderer->shown.WaitFor(numbers.size()));
    EXPECT_EQ(renderer->shown.Entries(), numbers);
  }

  std::optional<int64_t> Stat(const std::wstring& name) {
    return client.GetInt(L"stat::buffer." + name);
  }

  SdkCore core;
  ComPtr<TestRenderer> renderer = MakeObject<TestRenderer>();
  CDeqActive<IMFrame_I>& queue = renderer->queue;
  Client client{renderer->Unknown()};
};

TEST_F(Queue, DropsTheOldestBehindABlockedOutput) {
  queue.SetLimits(1, 3, WhenFull::DropOldest);
  EXPECT_EQ(Stat(L"current"), -1);
  BlockWorker();
  // 2, 3 and 4 fill the queue; 5 pushes out 2 and 6 pushes out 3, so the overflow is 2.
  for (int64_t number = 2; number <= 6; ++number)
    EXPECT_OK(client.Put(NumberedFrame(number), nullptr, 0));
  // New limits do not trim what already waits: three frames stay although the maximum is now 1.
  queue.SetLimits(3, 1, WhenFull::DropOldest);
  EXPECT_EQ(Stat(L"overflow"), 2);
  EXPECT_EQ(Stat(L"current"), 3);
  EXPECT_EQ(Stat(L"min"), 3);
  EXPECT_EQ(Stat(L"max"), 1);
  ExpectShown({1, 4, 5, 6});
  EXPECT_EQ(renderer->remaining.Entries(), (Numbers{0, 2, 1, 0}));
}

TEST_F(Queue, RefusesOnlyAfterTheCallersOwnTimeout) {
  constexpr int64_t kShort = 30 * kTicksPerMillisecond;
  queue.SetLimits(0, 1, WhenFull::Refuse);
  BlockWorker();
  EXPECT_EQ(Put(2), 1);
  EXPECT_EQ(Put(9), kQueueFull);
  const PreciseClock clock;
  EXPECT_EQ(Put(9, kShort), kQueueFull);
  EXPECT_GE(ClockNow(clock), kShort * 8 / 10);

  // Both carry number 3, since either may get in first.
  auto first = InBackground([&] { return Put(3, kPatience); });
  auto second = InBackground([&] { return Put(3, -1); });
  EXPECT_TRUE(IsBlocked(first) && IsBlocked(second));
  ExpectShown({1, 2, 3, 3});
  EXPECT_EQ(Stat(L"overflow"), 2);
}

TEST_F(Queue, PrefillHoldsFramesBackUntilItIsMetOrLowered) {
  renderer->gate.Set();
  queue.SetLimits(3, 5, WhenFull::DropOldest);
  // Results of 1, 2 and 3 show that the worker takes nothing until three frames wait, although the
  // gate is open.
  for (int64_t number = 1; number <= 3; ++number) EXPECT_EQ(Put(number), number);
  ExpectShown({1, 2, 3});

  Put(4);
  Put(5);
  Sleep(50);
  EXPECT_EQ(Stat(L"current"), 2);
  queue.SetLimits(0, 1, WhenFull::Refuse);
  // With a maximum of 1 this put gets in only after 4 and 5 have left, hence the result 1.
  EXPECT_EQ(Put(6, kPatience), 1);
  ExpectShown({1, 2, 3, 4, 5, 6});
}

TEST_F(Queue, RetriedItemComesFirstAndAFailedOneIsDropped) {
  BlockWorker();
  Put(2);
  renderer->nextAnswer = VFW_E_ENUM_OUT_OF_SYNC;
  ExpectShown({1, 1, 2});
  // Frame 2 may still be in the handler and take this answer instead of frame 3. Either way
  // nothing is shown twice.
  renderer->nextAnswer = E_FAIL;
  Put(3);
  Put(4);
  ExpectShown({1, 1, 2, 3, 4});
}

TEST_F(Queue, StopEndsWaitingPutsAndNothingReachesTheNextRun) {
  queue.SetLimits(0, 1, WhenFull::Refuse);
  BlockWorker();
  Put(2);
  auto waiting = InBackground([&] { return Put(3, -1); });
  EXPECT_TRUE(IsBlocked(waiting));

  // Returns while the gate still holds the handler. Until that worker has left, puts end with
  // kQueueStopping.
  EXPECT_TRUE(queue.Stop(0));
  EXPECT_EQ(waiting.get(), kQueueStopping);
  EXPECT_EQ(Put(4), kQueueStopping);
  EXPECT_EQ(Stat(L"current"), 0);
  EXPECT_EQ(core.LiveFrames(), 1);

  // Frame 1 now asks for a retry after the stop, which must not carry it into the run that Put(5)
  // begins.
  renderer->nextAnswer = VFW_E_ENUM_OUT_OF_SYNC;
  renderer->gate.Set();
  EXPECT_FALSE(queue.Stop(kPatienceMilliseconds));
  EXPECT_EQ(Put(5), 1);
  ExpectShown({1, 5});
}

TEST_F(Queue, ClearKeepsTheWorkerWhichFollowsThePriority) {
  BlockWorker();
  Put(2);
  EXPECT_TRUE(queue.Clear());
  queue.SetPriority(THREAD_PRIORITY_HIGHEST);
  EXPECT_EQ(Put(3), 1);
  ExpectShown({1, 3});
  EXPECT_EQ(renderer->priority, THREAD_PRIORITY_HIGHEST);
}

TEST_F(Queue, ProducersRaceWithStopsForOneWorker) {
  std::atomic<int> inHandler = 0;
  CDeqActive<IMFrame_I> contested([&](IMFrame_I*, int32_t) {
    EXPECT_EQ(++inHandler, 1);
    Sleep(0);
    --inHandler;
    return S_OK;
  });
  contested.SetLimits(0, 2, WhenFull::Refuse);
  std::atomic<int> queued = 0;
  const auto produce = [&] {
    const auto frame = NumberedFrame(0);
    while (queued < 300) {
      const int32_t result = contested.Put(frame.Get(), -1);
      EXPECT_NE(result, kQueueFull);
      // Each multiple of ten is seen by one producer, so there is one stop per ten accepted puts.
      // A put that a stop cuts short is not counted, and the loop tries again.
      if (result > 0 && ++queued % 10 == 0) contested.Stop();
    }
  };
  // Declared last: destroying the futures waits for the producers while the queue and counters
  // still exist.
  const std::array producers{InBackground(produce), InBackground(produce), InBackground(produce)};
}

TEST_F(Queue, OnlyAForeignFrameIsCopiedOnItsWayIn) {
  const auto frame = NumberedFrame(7);
  ComPtr<IFrameBuffer> local;
  EXPECT_HR(GetLocalFrame(client.Object(), local), E_NOINTERFACE);
  EXPECT_OK(GetLocalFrame(frame.Get(), local));
  EXPECT_TRUE(IsEqualObject(local.Get(), frame.Get()));

  core.MakeForeign(frame.Get());
  EXPECT_OK(GetLocalFrame(frame.Get(), local));
  EXPECT_TRUE(IsFrameFromThisProcess(local.Get()));
  core.Fail(CoreCall::CopyForOutput);
  EXPECT_HR(client.Put(frame), E_OUTOFMEMORY);
}

}  // namespace
}  // namespace zd::test
