// The latest three seconds of a stream's audio, each sample with its place on the stream's
// timeline.
#pragma once

#include "foundation/media_time.h"
#include "foundation/ring_buffer.h"

namespace zd {

// All counts and positions are in samples. Not locked.
class AudioRing {
 public:
  // Empties the ring. When it fails nothing has changed.
  HRESULT SetFormat(const AudioProps& format);
  // By channels, rate and bits.
  bool HasFormat(const AudioProps& format) const;
  const AudioProps& Format() const { return format_; }

  int64_t Capacity() const { return Samples(bytes_.Size()); }
  int64_t Held() const { return Samples(bytes_.GetLevel()); }
  // The position of the oldest sample, and the one behind the newest.
  int64_t Head() const { return head_; }
  int64_t End() const { return head_ + Held(); }

  int64_t PositionAt(int64_t time) const { return TimeToAudioSamples(time, format_); }
  int64_t Samples(size_t bytes) const;
  size_t Bytes(int64_t samples) const { return samples * AudioBlockBytes(format_); }

  // Empties the ring; the next sample is at that position.
  void Restart(int64_t position = 0);
  // Both overwrite the oldest samples when there is no room, and take at most Capacity().
  void Append(std::span<const uint8_t> samples);
  void AppendSilence(int64_t count);
  // Consumes what it copies; what the ring lacks is left untouched.
  void Take(std::span<uint8_t> target);
  void DiscardBefore(int64_t position);

 private:
  AudioProps format_;
  CRingBuffer bytes_;
  int64_t head_ = 0;
};

}  // namespace zd
