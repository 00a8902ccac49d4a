/*
 * Holds the bytes of each channel from offset_ up to offset_ + level_, with one position, level
 * and capacity shared by the channels in use. Dropping from the front only advances offset_; the
 * held bytes are moved when room runs out behind or before them. A change of position or level
 * must reach all these channels, or they would fall out of step.
 */
#include "media/audio/channels_buffer.h"

namespace zd {
namespace {

constexpr size_t kCapacityStep = 512 * 1024;
constexpr size_t kLeastRoom = 256 * 1024;
constexpr size_t kHighestLevel = INT32_MAX;

// Adds spare room and rounds up to a whole step: 300000 bytes become 562144 with the room, and so
// 1048576.
size_t CapacityFor(size_t bytes) {
  return (bytes + kLeastRoom + kCapacityStep - 1) / kCapacityStep * kCapacityStep;
}

// The channels that one channel is added into by a mix-down, as a half-open range.
struct MixTargets {
  int first = 0;
  int end = 0;
};

// Six channels are left, right, centre, low frequencies and two surround channels.
MixTargets TargetsOf(int channel, int channels, int remaining) {
  constexpr int kSurround = 6;
  constexpr int kCentre = 2;
  constexpr int kLowFrequencies = 3;
  constexpr MixTargets kLeftAndRight = {0, 2};

  if (remaining == 1) return {0, channel > 0 ? 1 : 0};
  if (channels == 3 && channel == kCentre) return kLeftAndRight;
  if (channels == kSurround) {
    // Down to three, the low frequencies join the centre and the two surround channels are lost.
    if (remaining == 3) return {kCentre, channel == kLowFrequencies ? kCentre + 1 : kCentre};
    if (channel == kCentre || channel == kLowFrequencies) return kLeftAndRight;
  }
  // An empty range leaves the channel where it is. Of the surplus ones, even channels go left and
  // odd ones right, so surround channels 4 and 5 reach 0 and 1.
  if (channel < remaining) return {};
  return {channel % 2, channel % 2 + 1};
}

template <class Sample>
std::span<Sample> SamplesOf(const MChannelsBuffer& buffer, int channel) {
  return {reinterpret_cast<Sample*>(buffer.GetChannelData(channel)),
          buffer.GetLevel() / sizeof(Sample)};
}

}  // namespace

uint8_t* MChannelsBuffer::GetChannelData(int64_t channel, size_t offset) const {
  const bool held = channel >= 0 && channel < channels_ && offset < level_;
  return held ? blocks_[channel].Data() + offset_ + offset : nullptr;
}

ChannelPointers MChannelsBuffer::GetChannelPointers(size_t offset, int64_t first, int count) {
  count = count < 0 ? channels_ : std::min(count, kMaxChannels);
  for (int i = 0; i < count; ++i) pointers_[i] = GetChannelData(first + i, offset);
  return std::span(pointers_).first(count);
}

HRESULT MChannelsBuffer::SetChannelCount(int count) {
  const int before = std::exchange(channels_, std::clamp(count, 0, kMaxChannels));
  if (channels_ == 0) ResetLevel();
  for (int i = before; i < channels_; ++i) {
    // Blocks of dropped channels are kept but miss later growth, so a returning channel is brought
    // up to the current capacity.
    if (FAILED(blocks_[i].Alloc(capacity_))) {
      Clear();
      return E_OUTOFMEMORY;
    }
  }
  Silence(before, 0, level_);
  return S_OK;
}

HRESULT MChannelsBuffer::Allocate(size_t level, int channels, Fill fill) {
  ResetLevel();
  return Reserve(level, channels, fill);
}

HRESULT MChannelsBuffer::Reserve(size_t level, int channels, Fill fill) {
  level_ = std::min(level_, level);
  if (channels >= 0) RETURN_IF_FAILED(SetChannelCount(channels));
  if (channels_ == 0) return S_OK;

  if (level > capacity_ - offset_) RETURN_IF_FAILED(MoveHeldBytes(0, level));
  // The level is raised before Silence is called, because GetChannelData answers null beyond it.
  const size_t kept = std::exchange(level_, level);
  if (fill == Fill::Silence) Silence(0, kept, level - kept);
  return S_OK;
}

int64_t MChannelsBuffer::Consume(int64_t bytes) {
  if (level_ == 0) return 0;

  if (bytes >= 0) {
    const size_t dropped = std::min<size_t>(bytes, level_);
    offset_ += dropped;
    level_ -= dropped;
    // An empty buffer starts again at the front of its blocks, which puts off the next move.
    if (level_ == 0) ResetLevel();
    return bytes;
  }

  const size_t silence = -static_cast<size_t>(bytes);
  // With 1000 bytes free in front, 4000 to insert and 8000 held, the held bytes move to 4000 and
  // offset_ then drops to 0.
  if (silence > offset_ && FAILED(MoveHeldBytes(silence, silence + level_))) return 0;
  offset_ -= silence;
  level_ += silence;
  Silence(0, 0, silence);
  return bytes;
}

bool MChannelsBuffer::MixDownChannels(int count, SampleType storage) {
  if (count < 1) return false;

  const bool mixes = count < channels_ && level_ > 0;
  for (int channel = 0; mixes && channel < channels_; ++channel) {
    const MixTargets targets = TargetsOf(channel, channels_, count);
    for (int target = targets.first; target < targets.end; ++target) {
      if (storage == SampleType::Float) {
        AddSamplesFloat(SamplesOf<float>(*this, channel), SamplesOf<float>(*this, target));
      } else {
        AddSamples16(SamplesOf<int16_t>(*this, channel), SamplesOf<int16_t>(*this, target));
      }
    }
  }
  // The surplus channels go only now, after they have been added to the others.
  SetChannelCount(count);
  return mixes;
}

void MChannelsBuffer::ResetLevel() { offset_ = level_ = 0; }

void MChannelsBuffer::Clear() { *this = MChannelsBuffer(); }

// Moves what is held to an offset in blocks that have room up to `end`.
HRESULT MChannelsBuffer::MoveHeldBytes(size_t offset, size_t end) {
  const size_t capacity = end > capacity_ ? CapacityFor(end) : capacity_;
  for (int i = 0; i < channels_; ++i) {
    const std::span<const uint8_t> held(GetChannelData(i), level_);
    // Keeps the old block alive until the held bytes are copied out of it; without growth they
    // move inside their own block.
    CBLOBHolder<> outgrown;
    if (capacity > capacity_) std::swap(outgrown, blocks_[i]);
    if (end > kHighestLevel || FAILED(blocks_[i].Alloc(capacity))) {
      // Channels before this one may already have moved, so the buffer cannot be kept in part.
      Clear();
      return E_OUTOFMEMORY;
    }
    blocks_[i].WriteAt(held, offset);
  }
  capacity_ = capacity;
  offset_ = offset;
  return S_OK;
}

void MChannelsBuffer::Silence(int firstChannel, size_t offset, size_t size) {
  for (int i = firstChannel; i < channels_; ++i) std::fill_n(GetChannelData(i, offset), size, 0);
}

}  // namespace zd
