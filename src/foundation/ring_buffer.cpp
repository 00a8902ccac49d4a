#include "foundation/ring_buffer.h"

#include "foundation/safe_copy.h"

#include <algorithm>

namespace zd {

// Hands the two pieces of a stretch that may wrap to the action, each with the count before it.
template <class Action>
bool CRingBuffer::ForEachPiece(size_t position, size_t count, Action action) const {
  if (Size() == 0 || count > Size()) return false;
  const size_t start = position % Size();
  const size_t first = std::min(count, Size() - start);
  return action(data_.Bytes().subspan(start, first), 0) &&
         action(data_.Bytes().first(count - first), first);
}

// The part of the bytes that takes the place of held ones is staged first, so that a source which
// faults part way leaves the ring as it was.
template <class Action>
std::optional<size_t> CRingBuffer::Append(size_t count, Action fill) {
  if (Size() == 0 || count > Size()) return std::nullopt;
  const size_t fresh = std::min(count, Size() - level_);
  const size_t overwritten = count - fresh;
  if (overwritten != 0 && (FAILED(staged_.Alloc(overwritten)) || !fill(staged_.Bytes(), fresh))) {
    return std::nullopt;
  }
  if (!ForEachPiece(oldest_ + level_, fresh, fill)) return std::nullopt;

  ForEachPiece(oldest_, overwritten, [&](std::span<uint8_t> piece, size_t done) {
    std::ranges::copy(staged_.Bytes().subspan(done, piece.size()), piece.begin());
    return true;
  });
  oldest_ = (oldest_ + overwritten) % Size();
  level_ += fresh;
  return overwritten;
}

bool CRingBuffer::Alloc(size_t size) {
  CRingBuffer fresh;
  if (size == 0 || FAILED(fresh.data_.Alloc(size))) return false;
  *this = std::move(fresh);
  return true;
}

bool CRingBuffer::Resize(size_t size, Shrink shrink) {
  if (size == 0) return false;
  if (size == Size() || (size < Size() && shrink == Shrink::Refuse)) return true;

  CRingBuffer resized;
  if (!resized.Alloc(size)) return false;
  resized.level_ = Read(resized.data_.Bytes()).value_or(0);
  *this = std::move(resized);
  return true;
}

std::optional<size_t> CRingBuffer::Write(std::span<const uint8_t> bytes) {
  return Append(bytes.size(), [&](std::span<uint8_t> piece, size_t done) {
    return SafeCopy(piece.data(), bytes.data() + done, piece.size());
  });
}

std::optional<size_t> CRingBuffer::WriteSilence(size_t count, Silence silence) {
  return Append(count, [&](std::span<uint8_t> piece, size_t) {
    return SafeFill(piece.data(), static_cast<uint8_t>(silence), piece.size());
  });
}

std::optional<size_t> CRingBuffer::Read(std::span<uint8_t> target) const {
  if (target.empty()) return 0;
  const size_t count = std::min(target.size(), level_);
  const bool copied = ForEachPiece(oldest_, count, [&](std::span<uint8_t> piece, size_t done) {
    return SafeCopy(target.data() + done, piece.data(), piece.size());
  });
  return copied ? std::optional(count) : std::nullopt;
}

void CRingBuffer::Skip(size_t count) {
  level_ -= std::min(count, level_);
  oldest_ = level_ == 0 ? 0 : (oldest_ + count) % Size();
}

}  // namespace zd
