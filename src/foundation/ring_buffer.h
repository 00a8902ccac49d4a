// A circular byte buffer that overwrites its oldest bytes when a write does not fit. Not locked.
#pragma once

#include "foundation/blob_holder.h"

#include <optional>

namespace zd {

class CRingBuffer {
 public:
  enum class Silence : uint8_t { Signed = 0, Unsigned8Bit = 0x80 };
  enum class Shrink { Refuse, Allow };

  // Leaves the ring empty, or unchanged when it fails.
  bool Alloc(size_t size);
  // Keeps the content; shrinking below the level drops the newest bytes.
  bool Resize(size_t size, Shrink shrink = Shrink::Refuse);

  size_t Size() const { return data_.Size(); }
  size_t GetLevel() const { return level_; }

  // The number of old bytes overwritten. Empty, with the ring unchanged, when the bytes are more
  // than the ring can hold or cannot be read.
  std::optional<size_t> Write(std::span<const uint8_t> bytes);
  std::optional<size_t> WriteSilence(size_t count, Silence silence = Silence::Signed);

  // Copies the oldest bytes without consuming them, and answers how many.
  std::optional<size_t> Read(std::span<uint8_t> target) const;
  void Skip(size_t count);
  void Clear() { Skip(level_); }

 private:
  template <class Action>
  bool ForEachPiece(size_t position, size_t count, Action action) const;
  template <class Action>
  std::optional<size_t> Append(size_t count, Action fill);

  CBLOBHolder<> data_;
  CBLOBHolder<> staged_;  // The bytes of a write that replace held ones, until all were read.
  size_t oldest_ = 0;
  size_t level_ = 0;
};

}  // namespace zd
