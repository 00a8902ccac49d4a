// A block of bytes that is reused for as long as it is large enough, and never initialised.
#pragma once

#include "platform/com/result.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <utility>

namespace zd {

static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 16);

// Aligned to 16 bytes; null when memory runs out.
inline void* AlignedHeapAlloc(size_t size) { return ::operator new(size, std::nothrow); }

struct CHeapAlloc {
  static size_t CapacityFor(size_t size) { return size; }
  static void* Allocate(size_t capacity) { return AlignedHeapAlloc(capacity); }
  static void Free(void* block) { ::operator delete(block); }
};

// Whole committed pages.
struct CVirtualAlloc {
  static constexpr size_t kPageSize = 4096;

  static size_t CapacityFor(size_t size) { return (size + kPageSize - 1) / kPageSize * kPageSize; }
  static void* Allocate(size_t capacity) {
    return VirtualAlloc(nullptr, capacity, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  }
  static void Free(void* block) { VirtualFree(block, 0, MEM_RELEASE); }
};

// Not locked. A failed allocation, or a size beyond 32 bits, empties the holder and answers
// E_OUTOFMEMORY.
template <class Policy = CHeapAlloc>
class CBLOBHolder {
 public:
  CBLOBHolder() = default;
  CBLOBHolder(CBLOBHolder&& other) noexcept { Swap(other); }
  ~CBLOBHolder() {
    if (data_) Policy::Free(data_);
  }
  CBLOBHolder& operator=(CBLOBHolder other) noexcept {
    Swap(other);
    return *this;
  }

  uint8_t* Data() const { return data_; }
  size_t Size() const { return size_; }
  size_t Capacity() const { return capacity_; }
  std::span<uint8_t> Bytes() const { return {data_, size_}; }

  // S_FALSE when the block already holds the size and keeps its contents; S_OK with a new block.
  HRESULT Alloc(size_t size) {
    if (size <= capacity_) {
      size_ = size;
      return S_FALSE;
    }
    *this = CBLOBHolder();
    RETURN_HR_IF(E_OUTOFMEMORY, size > UINT32_MAX);
    data_ = static_cast<uint8_t*>(Policy::Allocate(Policy::CapacityFor(size)));
    RETURN_HR_IF_NULL(E_OUTOFMEMORY, data_);
    size_ = size;
    capacity_ = Policy::CapacityFor(size);
    return S_OK;
  }

  // Makes the block hold `size` bytes behind the consumed offset and keeps those not yet consumed.
  // S_FALSE when that fits in place; S_OK when they moved to the front and the offset became 0.
  HRESULT Resize(size_t size, size_t* consumed = nullptr) {
    const size_t offset = std::min(consumed ? *consumed : 0, size_);
    const std::span<const uint8_t> rest = Bytes().subspan(offset);
    if (size != 0 && size <= capacity_ - offset && !rest.empty()) {
      size_ = offset + size;
      return S_FALSE;
    }
    if (consumed) *consumed = 0;

    CBLOBHolder outgrown;
    if (size > capacity_) Swap(outgrown);
    RETURN_IF_FAILED(Alloc(size));
    WriteAt(rest, 0);
    return S_OK;
  }

  // Copies as much as fits within the size in use. The source may lie in the block itself.
  void WriteAt(std::span<const uint8_t> source, size_t offset) {
    if (offset >= size_ || source.empty()) return;
    std::memmove(data_ + offset, source.data(), std::min(source.size(), size_ - offset));
  }

  // Takes the whole content of a stream.
  HRESULT LoadFromStream(IStream* stream) {
    RETURN_HR_IF_NULL(E_POINTER, stream);
    ULARGE_INTEGER length{};
    RETURN_IF_FAILED(stream->Seek({}, STREAM_SEEK_END, &length));
    RETURN_IF_FAILED(Alloc(length.LowPart));
    RETURN_IF_FAILED(stream->Seek({}, STREAM_SEEK_SET, nullptr));
    ULONG read = 0;
    if (size_ != 0) RETURN_IF_FAILED(stream->Read(data_, length.LowPart, &read));
    size_ = read;
    return S_OK;
  }

 private:
  void Swap(CBLOBHolder& other) {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

// Makes the holder a copy of the source, or zeros without one. Answers as Alloc does.
template <class Policy>
HRESULT BlobCopy(CBLOBHolder<Policy>& holder, size_t size, const void* source) {
  const HRESULT result = holder.Alloc(size);
  RETURN_IF_FAILED(result);
  if (source) {
    holder.WriteAt({static_cast<const uint8_t*>(source), size}, 0);
  } else {
    std::ranges::fill(holder.Bytes(), 0);
  }
  return result;
}

template <class Policy>
size_t BlobSizeAfter(const CBLOBHolder<Policy>& holder, size_t offset) {
  return holder.Size() - std::min(offset, holder.Size());
}

}  // namespace zd
