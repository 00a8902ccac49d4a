#include "foundation/clock.h"
#include "foundation/cpu_speed.h"
#include "foundation/event.h"
#include "foundation/message_wait.h"
#include "interfaces/media_types.h"
#include "tests/foundation/message_queue.h"
#include "tests/support/results.h"
#include "tests/support/wait.h"

#include <thread>

namespace zd::test {
namespace {

constexpr int64_t kHour = 3600 * kTicksPerSecond;
constexpr int64_t kShortWhile = 20 * kTicksPerMillisecond;

class Waits : public testing::Test {
 protected:
  PreciseClock clock_;
  const Event never_{Event::Kind::ManualReset};
  const Event event_{Event::Kind::ManualReset};
  const HANDLE handles_[2] = {never_.Get(), event_.Get()};
};

TEST_F(Waits, SleepRestartsTheClockAndReportsItsLength) {
  ClockReset(clock_, kHour);
  int64_t elapsed = 0;
  EXPECT_HR(ClockSleep(clock_, 0, &elapsed), S_FALSE);
  EXPECT_EQ(elapsed, -1);
  EXPECT_GE(ClockNow(clock_), kHour);

  EXPECT_OK(ClockSleep(clock_, kShortWhile, &elapsed, TimerResolution::High));
  EXPECT_GE(elapsed, kShortWhile / 2);
  EXPECT_LT(ClockNow(clock_), kHour);
}

TEST_F(Waits, TimedWaitTellsHandlesFromItsOwnTimer) {
  for (const int64_t duration : {kShortWhile, int64_t{0}, int64_t{-1}}) {
    event_.Reset();
    EXPECT_EQ(ClockWaitMultiple(clock_, handles_, duration, nullptr, 5), WAIT_TIMEOUT);
    event_.Set();
    EXPECT_EQ(ClockWaitMultiple(clock_, handles_, duration, nullptr, 5), 1U);
  }
}

TEST_F(Waits, HugeTimeOutsDoNotWrap) {
  const int64_t guardWrapsToZero = ((int64_t{1} << 31) - 500) * kTicksPerMillisecond;
  for (const int64_t duration : {guardWrapsToZero, INT64_MAX}) {
    event_.Reset();
    const std::jthread setter([&] {
      Sleep(30);
      event_.Set();
    });
    EXPECT_EQ(ClockWaitMultiple(clock_, handles_, duration), 1U);
  }
}

// Sets an event a long while after a message was dispatched, unless it is released first.
class LateSetter {
 public:
  explicit LateSetter(const Event& target) : target_(target) {
    SetWhenPumped(dispatched_.Get(), 10);
  }
  ~LateSetter() { released_.Set(); }

 private:
  static constexpr DWORD kLongWhileMilliseconds = 1000;

  const Event& target_;
  const Event dispatched_{Event::Kind::ManualReset};
  const Event released_{Event::Kind::ManualReset};
  const std::jthread thread_{[this] {
    if (dispatched_.Wait(kPatienceMilliseconds) && !released_.Wait(kLongWhileMilliseconds)) {
      target_.Set();
    }
  }};
};

TEST_F(Waits, EventWaitOnlyPollsOnceMessagesCameAndKeepsTheQuit) {
  for (const WaitFor waitFor : {WaitFor::Any, WaitFor::All}) {
    event_.Reset();
    if (waitFor == WaitFor::All) never_.Set();
    const DWORD signalled = waitFor == WaitFor::Any ? 1U : 0U;
    {
      const LateSetter setter(event_);
      EXPECT_EQ(WaitWithMessagePump(handles_, waitFor, kPatienceMilliseconds), WAIT_TIMEOUT);
    }
    event_.Reset();
    PostQuitMessage(7);
    EXPECT_EQ(WaitWithMessagePump(handles_, waitFor, kPatienceMilliseconds), WAIT_TIMEOUT);
    EXPECT_EQ(TakeQuit(), 7);

    // A handle that the messages signal still counts.
    SetWhenPumped(event_.Get(), 10);
    EXPECT_EQ(WaitWithMessagePump(handles_, waitFor, kPatienceMilliseconds), signalled);
    event_.Reset();
    SetWhenPumped(event_.Get(), 10);
    EXPECT_EQ(WaitWithMessagePump(handles_, waitFor, INFINITE), signalled);
  }
}

TEST_F(Waits, StopWaitOutlastsMessagesAndEndsOnTimeOutQuitOrSignal) {
  EXPECT_HR(WaitOneWithMessagePump(nullptr, 0, OnQuit::Return), E_INVALIDARG);
  EXPECT_HR(WaitOneWithMessagePump(event_.Get(), 10, OnQuit::Return), S_FALSE);
  for (const OnQuit onQuit : {OnQuit::KeepWaiting, OnQuit::Return}) {
    event_.Reset();
    const LateSetter setter(event_);
    EXPECT_OK(WaitOneWithMessagePump(event_.Get(), kPatienceMilliseconds, onQuit));
  }

  event_.Reset();
  PostQuitMessage(3);
  EXPECT_HR(WaitOneWithMessagePump(event_.Get(), INFINITE, OnQuit::Return), S_FALSE);
  EXPECT_EQ(TakeQuit(), 3);
  PostQuitMessage(4);
  SetWhenPumped(event_.Get(), 10);
  EXPECT_OK(WaitOneWithMessagePump(event_.Get(), INFINITE, OnQuit::KeepWaiting));
  EXPECT_EQ(TakeQuit(), 4);
}

TEST(CpuSpeed, IsPlausibleFromBothSources) {
  for (const auto source : {CpuSpeedSource::RegistryFirst, CpuSpeedSource::MeasureOnly}) {
    EXPECT_TRUE(WaitUntil([&] {
      const uint32_t megahertz = GetCpuMHz(source).value_or(0);
      return megahertz > 100 && megahertz < 10'000;
    }));
  }
}

}  // namespace
}  // namespace zd::test
