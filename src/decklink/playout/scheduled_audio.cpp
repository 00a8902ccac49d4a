/*
 * Keeps sound waiting until the card takes it, and tracks in position_ the place of the next
 * sample on the card's timeline. Append queues a frame's sound, Schedule hands the queue to the
 * card and moves position_ on, and Skip and MoveTo shift position_ without touching the queue.
 */
#include "decklink/playout/scheduled_audio.h"

#include "foundation/media_time.h"

namespace zd::decklink::playout {

ScheduledAudio::ScheduledAudio(IDeckLinkOutput& output, const AudioProps& format)
    : output_(output), format_(format) {
  if (IsValidAudioProps(format_)) ThrowIfFailed(waiting_.InitFormat(format_));
}

int64_t ScheduledAudio::Time() const { return AudioTimeFromSamples(format_, position_); }

void ScheduledAudio::MoveTo(int64_t time) { position_ = AudioSamplesFromTime(format_, time); }

void ScheduledAudio::Skip(const OutgoingFrame& frame) {
  position_ +=
      AudioSamplesFromTime(format_, AudioTimeFromSamples(frame.props.audio, frame.SampleCount()));
}

void ScheduledAudio::Append(const OutgoingFrame& frame, int64_t start, int64_t frameDuration) {
  const std::span sound = frame.SoundToPlay();
  if (sound.empty() || !IsValidAudioProps(format_)) return;
  // After a pause or lost frames it would otherwise run ahead of the picture for good.
  if (waiting_.GetSamplesAvailable() == 0 && start - Time() > frameDuration) MoveTo(start);
  waiting_.PutSamples(frame.props.audio, sound);
}

void ScheduledAudio::Schedule(int64_t streamTime, const StatNode& stat) {
  std::span<const uint8_t> samples;
  const int32_t count = waiting_.GetSamples({}, samples, MAudioBuffer2::kAllSamples);
  if (count < 1) return;

  uint32_t written = 0;
  output_.ScheduleAudioSamples(samples.data(), count, position_, format_.rate, &written);
  const int64_t taken = std::min<int64_t>(written, count);
  // Samples whose time has passed are dropped too. At position 48000 with the stream at 48500,
  // 1000 waiting and 200 taken, 300 are missed and 500 wait on at position 48500.
  const int64_t missed = std::clamp<int64_t>(
      AudioSamplesFromTime(format_, streamTime) - position_ - taken, 0, count - taken);
  if (missed > 0) stat.Count64(kStatAudioDropped, missed);
  waiting_.ConsumeSamples(static_cast<int32_t>(taken + missed));
  position_ += taken + missed;
}

}  // namespace zd::decklink::playout
