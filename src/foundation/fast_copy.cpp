#include "foundation/fast_copy.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>

namespace zd {
namespace {

constexpr size_t kBlock = sizeof(__m128i);
constexpr size_t kShortestStreamedCopy = 128;

}  // namespace

void Copy16SSE(void* target, const void* source, size_t bytes) {
  auto* to = static_cast<__m128i*>(target);
  const auto* from = static_cast<const __m128i_u*>(source);
#pragma GCC unroll 4
  for (size_t i = 0; i < bytes / kBlock; ++i) _mm_stream_si128(to + i, _mm_loadu_si128(from + i));
  _mm_sfence();
}

void FastCopyAligned(void* target, const void* source, size_t bytes) {
  auto* to = static_cast<uint8_t*>(target);
  const auto* from = static_cast<const uint8_t*>(source);
  if (bytes < kShortestStreamedCopy) {
    std::copy_n(from, bytes, to);
    return;
  }
  const size_t head = -reinterpret_cast<uintptr_t>(to) % kBlock;
  const size_t tail = head + (bytes - head) / kBlock * kBlock;
  std::copy_n(from, head, to);
  Copy16SSE(to + head, from + head, tail - head);
  std::copy_n(from + tail, bytes - tail, to + tail);
}

}  // namespace zd
