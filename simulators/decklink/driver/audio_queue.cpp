#include "simulators/decklink/driver/audio_queue.h"

#include "simulators/common/test_tone.h"

#include <algorithm>

namespace zd::sim {
namespace {

constexpr int64_t kCapacity = decklink::kAudioRate;
// Client and card may round a frame's share of samples differently; that makes no gap.
constexpr int64_t kSlack = 2;

}  // namespace

AudioQueue::AudioQueue(const AudioProps& format)
    : format_(format), frameBytes_(SampleFrameBytes(format)) {}

uint32_t AudioQueue::Write(const void* samples, uint32_t count, int64_t position) {
  if (read_ > bytes_.size() / 2) {
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<ptrdiff_t>(std::exchange(read_, 0)));
  }
  if (Samples() == 0) head_ = position;
  const int64_t gap = position - (head_ + Samples());
  if (gap > kSlack) AppendSilence(bytes_, std::min(gap, kCapacity - Samples()));

  const int64_t taken = std::min<int64_t>(count, kCapacity - Samples());
  const auto* first = static_cast<const uint8_t*>(samples);
  bytes_.insert(bytes_.end(), first, first + taken * frameBytes_);
  return static_cast<uint32_t>(taken);
}

void AudioQueue::Play(int64_t first, int64_t end, PlayedFrame& played) {
  const int64_t lead = head_ - first > kSlack ? head_ - first : 0;
  const int64_t wanted = end - first + std::exchange(owed_, 0) - lead;
  const int64_t taken = std::min(wanted, Samples());
  if (taken <= 0) return;

  int64_t trail = wanted - taken;
  if (trail <= kSlack) owed_ = std::exchange(trail, 0);
  played.audio = format_;
  played.silentSamples = static_cast<int>(lead + trail);
  AppendSilence(played.sound, lead);
  played.sound.insert(played.sound.end(), &bytes_[read_], &bytes_[read_] + taken * frameBytes_);
  AppendSilence(played.sound, trail);
  read_ += taken * frameBytes_;
  head_ = end - owed_;
}

void AudioQueue::AppendSilence(std::vector<uint8_t>& bytes, int64_t samples) const {
  bytes.resize(bytes.size() + samples * frameBytes_);
}

}  // namespace zd::sim
