/*
 * Pictures wait in a queue in the order they come, and audio gathers in one buffer whose first
 * sample has the time audioClock_. TakeFrame joins the two: it drops pictures that end before the
 * held audio begins, waits until the audio reaches the end of the oldest one, then shifts the
 * audio to that picture's start and cuts off its share. The pairing rests on audioClock_, so code
 * that adds or removes samples at the front of the buffer must move the clock too.
 */
#include "bmdstreaming/frame_assembler.h"

#include "foundation/rounding.h"
#include "foundation/sdk_frame.h"

#include <algorithm>

namespace zd::streaming {
namespace {

constexpr int64_t kMostHeldVideo = 3 * kTicksPerSecond;
// Longer, so that the oldest picture still finds its audio.
constexpr int64_t kMostHeldAudio = kMostHeldVideo + kTicksPerSecond;
constexpr int64_t kShortestFrame = kTicksPerSecond / 60;

// A stream whose times move by more than this has started anew.
constexpr int64_t kTimeJump = kTicksPerSecond;
constexpr int64_t kToleratedDrift = 3 * kTicksPerMillisecond;

}  // namespace

void FrameAssembler::PutVideo(ComPtr<IMFrame_I> frame) {
  const FrameTimes times = FrameGetTimes(frame.Get());
  // Three seconds' worth, counted in frames of this length: 75 at 1/25 s. The lower bound on the
  // length prevents a division by zero when start and stop are equal, and limits the queue to
  // about 180.
  const int64_t mostFrames = kMostHeldVideo / std::max(times.stop - times.start, kShortestFrame);

  std::scoped_lock lock(lock_);
  // The audio of the pictures from before a step back will never come.
  if (!pending_.empty() && pending_.back().times.start - times.start > kTimeJump) pending_.clear();
  pending_.push_back({times, std::move(frame)});
  while (std::ssize(pending_) > mostFrames) pending_.pop_front();
}

void FrameAssembler::PutAudio(const AudioProps& format, std::span<const uint8_t> samples,
                              int64_t time) {
  std::scoped_lock lock(lock_);
  // After a jump the buffer is empty, so the next line takes the clock from this block. A smaller
  // gap leaves the clock alone, and the block simply follows the samples already held.
  if (std::abs(time - AudioEnd()) > kTimeJump) audio_.Reset();
  if (audio_.GetSamplesAvailable() == 0) audioClock_ = time;
  audio_.PutSamples(format, samples, {.adoptFormat = true});

  const int64_t excess =
      audio_.GetSamplesAvailable() - AudioSamplesFromTime(audio_.Props(), kMostHeldAudio);
  // With 4.5 s held at 48000 Hz, 24000 samples go and the clock moves on by half a second.
  if (excess > 0) ConsumeAudio(static_cast<int32_t>(excess));
}

ComPtr<IMFrame_I> FrameAssembler::TakeFrame() {
  std::scoped_lock lock(lock_);
  if (!audio_.HasData()) return nullptr;
  while (!pending_.empty() && pending_.front().times.stop < audioClock_) pending_.pop_front();
  if (pending_.empty() || AudioEnd() < pending_.front().times.stop) return nullptr;

  PendingFrame oldest = std::move(pending_.front());
  pending_.pop_front();
  AlignAudio(oldest.times.start);
  AttachAudio(oldest);
  return std::move(oldest.frame);
}

void FrameAssembler::AlignAudio(int64_t start) {
  const int64_t drift = audioClock_ - start;
  if (std::abs(drift) <= kToleratedDrift) return;

  // Audio that begins late gets silence in front, and audio that begins early loses its first
  // samples. A drift of 10 ms at 48000 Hz is 480 samples.
  const auto samples = static_cast<int32_t>(AudioSamplesFromTime(audio_.Props(), std::abs(drift)));
  if (drift > 0) {
    audio_.InsertSilence(samples);
  } else {
    audio_.ConsumeSamples(samples);
  }
  audioClock_ = start;
}

void FrameAssembler::AttachAudio(const PendingFrame& pending) {
  const AudioProps format = audio_.Props();
  const auto span = static_cast<double>(calc_.NextFrameSpan(pending.times));
  const int32_t samples = calc_.SamplesPerFrame(format, span);

  // With nothing held the block is null, which gives silence; short of memory there is no audio.
  std::span<const uint8_t> block;
  if (audio_.GetSamples({}, block, samples) >= 0) {
    pending.frame->SetAudio(&format, samples * AudioBlockBytes(format), block.data());
  }
  // The samples are used up even when they could not be read, so the clock still moves on to the
  // next picture.
  ConsumeAudio(samples);
}

void FrameAssembler::ConsumeAudio(int32_t samples) {
  audio_.ConsumeSamples(samples);
  audioClock_ += RoundToInt64(static_cast<double>(samples) * kTicksPerSecond / audio_.Props().rate);
}

void FrameAssembler::Reset() {
  std::scoped_lock lock(lock_);
  pending_.clear();
  audio_.Reset(MAudioBuffer2::Forget::SamplesAndFormat);
  calc_ = {};
}

}  // namespace zd::streaming
