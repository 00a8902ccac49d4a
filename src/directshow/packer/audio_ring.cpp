/*
 * Keeps a ring of bytes and the position of its oldest sample in step: whatever leaves the ring,
 * overwritten, read or skipped, moves head_ on by as many samples. Before a format is set a block
 * has no bytes, and Samples answers 0 instead of dividing.
 */
#include "directshow/packer/audio_ring.h"

namespace zd {

HRESULT AudioRing::SetFormat(const AudioProps& format) {
  constexpr size_t kSeconds = 3;
  RETURN_HR_IF(E_INVALIDARG, !IsValidAudioProps(format));
  RETURN_HR_IF(E_OUTOFMEMORY, !bytes_.Alloc(kSeconds * format.rate * AudioBlockBytes(format)));
  format_ = format;
  head_ = 0;
  return S_OK;
}

bool AudioRing::HasFormat(const AudioProps& format) const {
  return format.channels == format_.channels && format.rate == format_.rate &&
         format.bits == format_.bits;
}

int64_t AudioRing::Samples(size_t bytes) const {
  const size_t block = AudioBlockBytes(format_);
  return block != 0 ? static_cast<int64_t>(bytes / block) : 0;
}

void AudioRing::Restart(int64_t position) {
  bytes_.Clear();
  head_ = position;
}

void AudioRing::Append(std::span<const uint8_t> samples) {
  head_ += Samples(bytes_.Write(samples).value_or(0));
}

void AudioRing::AppendSilence(int64_t count) {
  head_ += Samples(bytes_.WriteSilence(Bytes(count)).value_or(0));
}

void AudioRing::Take(std::span<uint8_t> target) {
  DiscardBefore(head_ + Samples(bytes_.Read(target).value_or(0)));
}

void AudioRing::DiscardBefore(int64_t position) {
  // With the head at 1000 and 480 samples held, position 1200 drops 200, 2000 empties the ring and
  // leaves the head at 1480, and 900 does nothing.
  const int64_t count = std::clamp<int64_t>(position - head_, 0, Held());
  bytes_.Skip(Bytes(count));
  head_ += count;
}

}  // namespace zd
