/*
 * Decouples the device's thread, which queues pictures, from a packer thread that fills numbered
 * slots of equal length. QueueFrame waits briefly for room, queues the picture and starts the
 * thread once enough are waiting. The thread picks the next slot, waits for its time, fills it
 * with a queued picture or a copy of the last one, and stamps it with times computed from the slot
 * number. The control lock guards starting and stopping, the queue lock only the queue; where both
 * are needed, the control lock is taken first.
 */
#include "directshow/sink/frame_packer.h"

#include "foundation/media_time.h"
#include "foundation/rounding.h"

namespace zd {
namespace {

constexpr double kDefaultFrameDuration = 333'666.6667;
constexpr double kSmallestRateChange = 0.01;
// A slot that is this close counts as reached.
constexpr int64_t kLongestSkippedWait = kTicksPerMillisecond / 2;

}  // namespace

SinkFramePacker::SinkFramePacker(Deliver deliver) : deliver_(std::move(deliver)) {
  node_->Preset(kBufferMax, kBufferMin);
}

void SinkFramePacker::Open() {
  std::scoped_lock control(controlLock_);
  open_ = true;
}

void SinkFramePacker::Close() {
  std::scoped_lock control(controlLock_);
  // QueueFrame checks this under the same lock, so a frame that was waiting for room cannot
  // restart the thread after the close.
  open_ = false;
  StopPacker();
}

void SinkFramePacker::Reset() {
  std::scoped_lock control(controlLock_);
  StopPacker();
}

void SinkFramePacker::StopPacker() {
  if (std::exchange(started_, false)) {
    // The thread takes the queue lock to fetch pictures, so it is stopped before that lock is
    // taken here. Only then may its last picture be cleared.
    thread_.Stop();
    last_ = {};
    node_->Set(kSkippedIn, 0);
  }
  std::scoped_lock lock(queueLock_);
  if (queue_.empty()) return;
  queue_.clear();
  // Lets a QueueFrame that waits for room go on.
  taken_.Set();
}

void SinkFramePacker::StartPacker(double frameDuration) {
  // Needs the queue lock and a queue that is not empty. The whole timeline is replaced before the
  // thread can read it, so the slots begin at 0 again. If the start fails, the next queued frame
  // tries again.
  timeline_ = {.frameDuration = frameDuration, .base = queue_.front().times.start};
  started_ = SUCCEEDED(thread_.Start([this] { DeliverThread(); }));
}

// The device's side

void SinkFramePacker::QueueFrame(IFrameBuffer& frame, Sound sound) {
  Picture picture{.frame = &frame, .sound = sound};
  if (FAILED(frame.GetAVProps(&picture.props)) || FAILED(frame.GetTimes(&picture.times))) return;
  const double frameDuration =
      PropsFrameDuration(picture.props.video, DurationOf::Frame, kDefaultFrameDuration);
  // A timeline has one frame duration, so a new rate needs a new one. 29.97 and 30 frames per
  // second differ by 0.03, which is enough.
  if (IsOtherRate(frameDuration)) Reset();

  double spare = 0;
  // A setting of 2.7 gives 2 spare frames and a patience of 0.7 frames, so up to 3 frames may be
  // queued.
  const double patience = std::modf(std::max(node_->Get(kBufferMax), 0.0), &spare);
  const int64_t span = picture.times.stop - picture.times.start;
  if (!WaitForRoom(RoundToInt32(spare) + size_t{1}, RoundToInt64(patience * span))) {
    node_->AddIntByPath(kSkippedIn.key);
    return;
  }

  std::scoped_lock control(controlLock_);
  if (!open_) return;
  std::scoped_lock lock(queueLock_);
  queue_.push_back(std::move(picture));
  // The queue never holds more than the spare frames and one, so a larger minimum could not be
  // exceeded and delivery would not start. The minimum is therefore capped at the spare count.
  if (!started_ && queue_.size() > std::min(node_->Get(kBufferMin), spare)) {
    StartPacker(frameDuration);
  }
  thread_.Wake();
}

bool SinkFramePacker::IsOtherRate(double frameDuration) {
  std::shared_lock control(controlLock_);
  return started_ && std::abs(kTicksPerSecond / timeline_.frameDuration -
                              kTicksPerSecond / frameDuration) >= kSmallestRateChange;
}

bool SinkFramePacker::WaitForRoom(size_t capacity, int64_t duration) {
  {
    std::scoped_lock lock(queueLock_);
    if (queue_.size() < capacity) return true;
    // Reset under the lock that TakeQueued holds when it sets the event, so a picture taken from
    // here on is not missed.
    taken_.Reset();
  }
  const HANDLE taken = taken_.Get();
  return ClockWaitMultiple(roomClock_, {&taken, 1}, std::max<int64_t>(duration, 0)) ==
         WAIT_OBJECT_0;
}

// The packer's thread

void SinkFramePacker::DeliverThread() {
  const HighTimerResolution resolution;
  PreciseClock sleeper;
  // After a filled slot the loop goes straight to the next one. When there was nothing to deliver,
  // it sleeps until it is woken.
  for (bool busy = true; busy ? thread_.ShouldRun() : thread_.WaitForWork();) {
    const int64_t slot = NextSlot();
    busy = WaitForSlot(slot, sleeper) && FillSlot(slot);
  }
}

int64_t SinkFramePacker::NextSlot() {
  // The first slot is put a little after the first frame, and so the others after theirs.
  constexpr double kShortestLead = 0.1, kLongestLead = 0.5;

  const double elapsed = ClockNow(timeline_.clock) / timeline_.frameDuration;
  if (timeline_.lastSlot < 0 && elapsed < kLongestLead) {
    ClockReset(timeline_.clock,
               -RoundToInt64(std::max(elapsed, kShortestLead) * timeline_.frameDuration));
    return 0;
  }
  // With slot 5 filled last and 7.4 frames elapsed, slot 8 is next, and 6 and 7 are lost. The last
  // slot counts too, because a slot may be filled slightly before its time and must not come
  // twice.
  return std::max(timeline_.lastSlot, static_cast<int64_t>(elapsed)) + 1;
}

int64_t SinkFramePacker::SlotTime(int64_t slot) const {
  return RoundToInt64(slot * timeline_.frameDuration);
}

// False when the thread is to stop.
bool SinkFramePacker::WaitForSlot(int64_t slot, PreciseClock& sleeper) {
  const HANDLE wake = thread_.WakeEvent();
  while (thread_.ShouldRun()) {
    const int64_t left = SlotTime(slot) - ClockNow(timeline_.clock);
    if (left <= kLongestSkippedWait) return true;
    // A queued frame wakes the thread too, so the time left is worked out anew after each wait. A
    // failed wait fills the slot at once instead of spinning.
    if (ClockWaitMultiple(sleeper, {&wake, 1}, left) == WAIT_FAILED) return true;
  }
  return false;
}

// False when there is neither a frame nor one to repeat.
bool SinkFramePacker::FillSlot(int64_t slot) {
  Picture picture = TakeQueued();
  if (picture.frame) {
    // Kept before the times and flags are changed below. With duplication off it is emptied, so
    // that there is nothing to repeat.
    last_ = node_->Get(kDuplicateFrames) ? picture : Picture{};
    const bool leapt = KeepUpWithSound(picture, slot);
    if (leapt || slot != timeline_.lastSlot + 1) picture.times.flags |= kSlotsSkipped;
  } else {
    node_->AddIntByPath(kSkippedOut.key);
    picture = RepeatLast();
    if (!picture.frame) return false;
  }

  // Both ends come from slot numbers, so rounding does not add up and each slot stops exactly
  // where the next one starts.
  picture.times.start = timeline_.base + SlotTime(timeline_.leap + slot);
  picture.times.stop = timeline_.base + SlotTime(timeline_.leap + slot + 1);
  timeline_.lastSlot = slot;
  picture.frame->SetTimes(&picture.times);
  deliver_(*picture.frame);
  return true;
}

// The slots run on the system's clock and the pictures' own times on the audio device's. Where that
// is the faster one, each slot would get older sound than the last. True when slots were left out.
bool SinkFramePacker::KeepUpWithSound(const Picture& picture, int64_t slot) {
  constexpr int64_t kUsualLead = 20 * kTicksPerMillisecond;
  // The sound follows only a leap that is longer than the jitter it is meant to ride out.
  constexpr int64_t kShortestLeap = 60 * kTicksPerMillisecond;
  constexpr int kFramesToBeSure = 10;

  const int64_t slotStop = timeline_.base + SlotTime(timeline_.leap + slot + 1);
  // With frames of 40 ms and a picture that stops 150 ms after its slot, (150 - 20) / 40 gives 3
  // whole frames. That is 120 ms, long enough to count, and after ten such pictures in a row the
  // leap grows by 3.
  const auto behind =
      static_cast<int64_t>((picture.times.stop - slotStop - kUsualLead) / timeline_.frameDuration);
  const bool isAhead = picture.sound == Sound::Live && SlotTime(behind) >= kShortestLeap;
  timeline_.framesAhead = isAhead ? timeline_.framesAhead + 1 : 0;
  if (timeline_.framesAhead < kFramesToBeSure) return false;

  timeline_.leap += behind;
  timeline_.framesAhead = 0;
  return true;
}

SinkFramePacker::Picture SinkFramePacker::TakeQueued() {
  std::scoped_lock lock(queueLock_);
  if (queue_.empty()) return {};
  Picture picture = std::move(queue_.front());
  queue_.pop_front();
  taken_.Set();
  return picture;
}

SinkFramePacker::Picture SinkFramePacker::RepeatLast() const {
  const auto original = last_.frame.As<IMFrame_I>();
  ComPtr<IUnknown> copy;
  if (!original || FAILED(original->CopyFrame(copy.Put(), CopyKind::Duplicate, 0))) return {};

  Picture repeat{copy.As<IFrameBuffer>(), last_.props, last_.times};
  if (!repeat.frame || FAILED(repeat.frame->SetAVProps(&repeat.props))) return {};
  // The break was already announced by the original picture, so the repeat must not announce it
  // again.
  repeat.times.flags = (repeat.times.flags & ~kStreamBreak) | kDuplicateFrame;
  return repeat;
}

}  // namespace zd
