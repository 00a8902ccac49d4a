// Audio as one block of bytes for each channel, all of one length and read at one position.
#pragma once

#include "foundation/blob_holder.h"
#include "media/audio/audio_conversion.h"

#include <array>

namespace zd {

// Blocks grow in large steps and are kept until Clear, so a steady stream allocates nothing. An
// allocation that fails clears the buffer and answers E_OUTOFMEMORY. Addresses hold until the next
// change. Not locked.
class MChannelsBuffer {
 public:
  static constexpr int kMaxChannels = 128;
  static constexpr int kSameChannels = -1;

  // What bytes hold when they are added.
  enum class Fill { Undefined, Silence };

  // The bytes held in each channel.
  size_t GetLevel() const { return level_; }
  int GetChannelCount() const { return channels_; }

  // Null, which reads as silence, for a channel that does not exist and beyond the level.
  uint8_t* GetChannelData(int64_t channel, size_t offset = 0) const;
  // The table is the buffer's own, and the next call overwrites it.
  ChannelPointers GetChannelPointers(size_t offset = 0, int64_t first = 0,
                                     int count = kSameChannels);

  // Added channels are silent; surplus ones are dropped.
  HRESULT SetChannelCount(int count);
  // Both set the level. Allocate drops what is held; Reserve keeps it.
  HRESULT Allocate(size_t level, int channels, Fill fill);
  HRESULT Reserve(size_t level, int channels, Fill fill);

  // Drops bytes from the front or, when negative, puts silence there. Answers its argument, also
  // when less was held, and 0 for an empty buffer, which stays empty.
  int64_t Consume(int64_t bytes);

  // Adds the surplus channels, unattenuated, into those that remain. False when there was nothing
  // to mix; a positive count is set all the same.
  bool MixDownChannels(int count, SampleType storage);

  void ResetLevel();
  void Clear();

 private:
  HRESULT MoveHeldBytes(size_t offset, size_t end);
  void Silence(int firstChannel, size_t offset, size_t size);

  std::array<CBLOBHolder<>, kMaxChannels> blocks_;
  size_t capacity_ = 0;  // Of every block in use.
  int channels_ = 0;
  size_t offset_ = 0;  // Of the first byte held.
  size_t level_ = 0;
  std::array<uint8_t*, kMaxChannels> pointers_{};
};

}  // namespace zd
