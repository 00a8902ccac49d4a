/*
 * Turns the samples of one pin into frames, timed by the sample's own times or by a running count,
 * with the sound held back by a ring buffer when a delay is set. Counting goes first, because the
 * clock map and the frame use its times and the fill uses the rate it stores.
 */
#include "directshow/sink/audio_path.h"

#include "directshow/sink/new_frame.h"
#include "directshow/sink/sink_settings.h"
#include "foundation/media_time.h"
#include "foundation/rounding.h"
#include "foundation/sdk_frame.h"

namespace zd {

using namespace sink_settings;

void AudioPath::Restart() {
  position_ = 0;
  delayLine_.Clear();
}

ComPtr<IFrameBuffer> AudioPath::MakeFrame(const StreamSample& sample, AudioClockMap* clockMap) {
  // Counted even when audio is disabled, so that the position stays right for the moment it is
  // enabled again.
  const FrameTimes times = CountSamples(sample);
  if (settings_.Get(kAudioDisabled)) return nullptr;
  if (clockMap && settings_.Get(kVideoCorrectTime)) clockMap->AddPoint(sample.now, times.stop);

  const AVProps props{.audio = sample.format.audio};
  const auto frame = NewSinkFrame(0, sample.length);
  const bool made = frame && Fill(FrameAudio(frame.Get()), sample) &&
                    SUCCEEDED(frame->SetAVProps(&props)) && SUCCEEDED(frame->SetTimes(&times));
  return made ? frame : nullptr;
}

FrameTimes AudioPath::CountSamples(const StreamSample& sample) {
  const WAVEFORMATEX& wave = sample.format.wave;
  const auto count = static_cast<int64_t>(sample.length / wave.nBlockAlign);
  // A position of 44100 at 44100 Hz becomes 48000 at 48000 Hz, which is one second in both.
  if (rate_ != wave.nSamplesPerSec) {
    // What was counted at the old rate keeps its duration, and is no audio of the new format.
    if (rate_ != 0) position_ = RoundToInt64(1.0 * position_ * wave.nSamplesPerSec / rate_);
    rate_ = wave.nSamplesPerSec;
    delayLine_.Clear();
  }

  FrameTimes times = sample.times;
  if (settings_.Get(kAudioCorrectTime)) {
    // Only a new segment takes its start from the sample. In other states the frame starts where
    // the count stands, so jitter in the incoming times does not reach it.
    if (sample.segment.state == SegmentState::New) {
      position_ = TimeToAudioSamples(times.start, sample.format.audio);
    } else {
      times.start = SamplesToTime(position_, rate_);
    }
    times.stop = times.start + SamplesToTime(count, rate_);
  }
  position_ += count;
  return times;
}

// The target is silent, and stays so as far as the delay line has not filled yet.
bool AudioPath::Fill(std::span<uint8_t> target, const StreamSample& sample) {
  const auto bytes = sample.buffer.first(sample.length);
  if (target.size() < bytes.size()) return false;

  const int32_t delaySamples = RoundToInt32(settings_.Get(kAudioDelaySeconds) * rate_);
  if (delaySamples <= 0) {
    delayLine_.Clear();
    std::ranges::copy(bytes, target.begin());
    return true;
  }

  // In bytes and in whole blocks: half a second at 48000 Hz with 4 bytes per block is 24000 * 4 =
  // 96000.
  const size_t delay = size_t{sample.format.wave.nBlockAlign} * delaySamples;
  // The surplus of a delay that was lowered is dropped.
  delayLine_.Skip(delayLine_.GetLevel() - std::min(delay, delayLine_.GetLevel()));
  if (!delayLine_.Resize(delay + bytes.size()) || !delayLine_.Write(bytes)) return false;
  // At most the delay was left before the write, so no more than one sample's bytes fall due. With
  // a delay of 1000, 600 bytes held and 600 new ones, 200 are due; they go to the end of the
  // target, and the 400 before them stay silent.
  const size_t due = delayLine_.GetLevel() - std::min(delay, delayLine_.GetLevel());
  delayLine_.Read(target.first(bytes.size()).last(due));
  delayLine_.Skip(due);
  return true;
}

}  // namespace zd
