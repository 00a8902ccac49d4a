#include "decklink/playout/direct_engine.h"

#include "decklink/playout/settings.h"
#include "interfaces/results.h"

namespace zd::decklink::playout {
namespace {

constexpr std::wstring_view kStatMissed = L"bmd.missed";
constexpr std::wstring_view kStatMostWaits = L"bmd.max_wait_cnt";
constexpr std::wstring_view kStatOvertimes = L"bmd.wait_overtime_cnt";
constexpr std::wstring_view kStatLastOvertime = L"bmd.wait_overtime_last";

// A larger jump of the source's times is closed up.
constexpr int64_t kLargestJump = 10 * kTicksPerMillisecond;
// The stream's time starts so long after its first slot has.
constexpr int64_t kStreamDelay = 10 * kTicksPerMillisecond;

// Times within a slot: a frame is never shown before the first, and aims for the second.
constexpr int64_t kEarliestDisplay = 2 * kTicksPerMillisecond;
constexpr int64_t kDisplayMoment = 3 * kTicksPerMillisecond;
// The first frame needs so much of its slot.
constexpr int64_t kLeastTimeLeft = kTicksPerMillisecond;

}  // namespace

MDecklinkDirectOut::MDecklinkDirectOut(const EngineSetup& setup)
    : setup_(setup),
      timeSync_(setup.settings.Get(kTimeSync)),
      config_(&setup.output, setup.settings),
      audio_(setup) {}

HRESULT MDecklinkDirectOut::PutFrame(const OutgoingFrame& frame, IDeckLinkVideoFrame& cardFrame,
                                     const StatNode& stat) {
  const HRESULT result = Play(frame, cardFrame, stat);
  if (FAILED(result) && result != E_ABORT) stat.Count(kStatError);
  return result;
}

void MDecklinkDirectOut::PutAudio(const OutgoingFrame& frame, const StatNode& stat) {
  audio_.WaitForCard();
  audio_.WriteAudio(frame, stat, DirectAudio::WhenCardIsFull::Wait);
}

HRESULT MDecklinkDirectOut::Play(const OutgoingFrame& frame, IDeckLinkVideoFrame& cardFrame,
                                 const StatNode& stat) {
  using enum DirectAudio::WhenCardIsFull;

  CardTime now;
  RETURN_IF_FAILED(ReadClock(now, stat));
  RETURN_HR_IF(S_FALSE, !KeepsTime(frame, now, stat));
  const bool soundGoesFirst = audio_.HasThread();
  if (soundGoesFirst) audio_.WriteAudio(frame, stat, GiveUp);

  RETURN_IF_FAILED(WaitForSlot(now, stat));
  const bool steady = TakeSlot(now.Slot(), stat);
  RETURN_IF_FAILED(setup_.output.DisplayVideoFrameSync(&cardFrame));
  onScreen_ = &cardFrame;
  steady ? config_.OnSteadyFrame(now.frameDuration) : config_.OnBreak();
  if (!soundGoesFirst) audio_.WriteAudio(frame, stat, GiveUp);

  PublishReference(stat);
  // Keeps the software clock in step.
  ReadClock(now, stat);
  return S_OK;
}

HRESULT MDecklinkDirectOut::ReadClock(CardTime& now, const StatNode& stat) {
  CardTime reading;
  RETURN_IF_FAILED(setup_.output.GetHardwareReferenceClock(
      kTicksPerSecond, &reading.time, &reading.timeInFrame, &reading.frameDuration));
  RETURN_HR_IF(E_UNEXPECTED, reading.frameDuration < 1 || reading.frameDuration > kLongestStall ||
                                 reading.timeInFrame < 0 || reading.timeInFrame > kLongestStall);
  now = cardClock_.CorrectHardwareClock(reading, ClockNow(steadyClock_), stat);
  return S_OK;
}

// The first call starts the stream.
int64_t MDecklinkDirectOut::StreamTime(const CardTime& now, const StatNode& stat) {
  if (!streamOrigin_) {
    streamOrigin_ = now.Slot() * now.frameDuration + kStreamDelay;
    ClockReset(streamClock_, now.time - *streamOrigin_);
    for (const std::wstring_view counter : {kStatClockCorrections, kStatSkipped, kStatLate,
                                            kStatMissed, kStatMostWaits, kStatOvertimes}) {
      stat.Set(counter, 0);
    }
    stat.Set(kStatLastOvertime, 0.0);
  }
  return now.time - *streamOrigin_;
}

// False when the frame is to be skipped, so that the stream catches up with the card.
bool MDecklinkDirectOut::KeepsTime(const OutgoingFrame& frame, const CardTime& now,
                                   const StatNode& stat) {
  const int64_t start = corrector_.CorrectTime(frame.props.video, frame.times, kLargestJump).start;
  const int64_t streamTime = StreamTime(now, stat);
  stat.SetSeconds(kStatStreamTime, streamTime);
  stat.SetSeconds(L"bmd.input_time", start);
  stat.SetMilliseconds(kStatStreamOffset, start - streamTime);
  stat.SetMilliseconds(L"bmd.hw_time_sync", streamTime - ClockNow(streamClock_));

  const bool late = timeSync_ && !frame.IsLive() && start < streamTime - now.frameDuration;
  const bool skips = late && lateInARow_ < kMostSkipsInARow;
  if (late) stat.Count(skips ? kStatSkipped : kStatLate);
  lateInARow_ = skips ? lateInARow_ + 1 : 0;
  return !skips;
}

// kErrorTimeout when the card's clock stands still.
HRESULT MDecklinkDirectOut::WaitForSlot(CardTime& now, const StatNode& stat) {
  const PreciseClock waited;
  for (int32_t waits = 1;; ++waits) {
    const bool stalled = ClockNow(waited) > kLongestStall;
    RETURN_IF_FAILED(ReadClock(now, stat));
    if (IsFreeSlot(now)) break;
    RETURN_HR_IF(kErrorTimeout, stalled);

    const int64_t wait = std::max<int64_t>(now.frameDuration - now.timeInFrame, 0) + kDisplayMoment;
    int64_t elapsed = 0;
    RETURN_HR_IF(E_ABORT, !setup_.pacer.Wait(wait, &elapsed));
    stat.RaiseTo(kStatMostWaits, waits);
    if (elapsed > wait + now.frameDuration / 3) {
      stat.Count(kStatOvertimes);
      stat.SetMilliseconds(kStatLastOvertime, elapsed - wait);
    }
  }
  const bool early = now.timeInFrame < kEarliestDisplay;
  return early && !setup_.pacer.Wait(kDisplayMoment - now.timeInFrame) ? E_ABORT : S_OK;
}

bool MDecklinkDirectOut::IsFreeSlot(const CardTime& now) const {
  return lastSlot_ ? now.Slot() != *lastSlot_
                   : now.frameDuration - now.timeInFrame >= kLeastTimeLeft;
}

// False for the first slot, and after slots that had no frame.
bool MDecklinkDirectOut::TakeSlot(int64_t slot, const StatNode& stat) {
  const std::optional<int64_t> last = std::exchange(lastSlot_, slot);
  const int64_t missed = last ? slot - *last - 1 : 0;
  if (missed > 0) stat.Count64(kStatMissed, missed);
  return last && missed <= 0;
}

void MDecklinkDirectOut::PublishReference(const StatNode& stat) const {
  if (!stat.Node()) return;
  auto status = ReferenceStatus::None;
  setup_.output.GetReferenceStatus(&status);
  const std::wstring_view text = status == ReferenceStatus::Locked         ? L"locked"
                                 : status == ReferenceStatus::NotSupported ? L"not-supported"
                                                                           : L"none";
  stat.Set(L"ref_status", text);
}

}  // namespace zd::decklink::playout
