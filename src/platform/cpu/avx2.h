// What the AVX2 kernels of every layer share. Only for files in an x86/ folder.
#pragma once

#include <immintrin.h>

#include <array>
#include <cstdint>

#define ZD_AVX2 [[gnu::target("avx2")]]

namespace zd::avx2 {

inline constexpr int kVectorBytes = sizeof(__m256i);
inline constexpr int kLaneBytes = sizeof(__m128i);

ZD_AVX2 inline __m256i Load(const void* from) {
  return _mm256_loadu_si256(static_cast<const __m256i_u*>(from));
}

ZD_AVX2 inline __m128i LoadLane(const void* from) {
  return _mm_loadu_si128(static_cast<const __m128i_u*>(from));
}

ZD_AVX2 inline __m256i LoadLanes(const void* low, const void* high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(LoadLane(low)), LoadLane(high), 1);
}

ZD_AVX2 inline __m256i LoadIntoBothLanes(const void* from) {
  return _mm256_broadcastsi128_si256(LoadLane(from));
}

ZD_AVX2 inline void Store(void* to, __m256i value) {
  _mm256_storeu_si256(static_cast<__m256i_u*>(to), value);
}

ZD_AVX2 inline void StoreLanes(void* low, void* high, __m256i value) {
  _mm256_storeu2_m128i(static_cast<__m128i_u*>(high), static_cast<__m128i_u*>(low), value);
}

// Stores the first twelve bytes of each lane, one run after the other.
ZD_AVX2 inline void StoreTwelveOfEachLane(uint8_t* to, __m256i value) {
  value = _mm256_permutevar8x32_epi32(value, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
  _mm_storeu_si128(reinterpret_cast<__m128i_u*>(to), _mm256_castsi256_si128(value));
  _mm_storeu_si64(to + kLaneBytes, _mm256_extracti128_si256(value, 1));
}

// Reads 24 bytes and no more, twelve into the start of each lane.
ZD_AVX2 inline __m256i LoadTwelveIntoEachLane(const uint8_t* from) {
  return _mm256_permutevar8x32_epi32(LoadLanes(from, from + 8),
                                     _mm256_setr_epi32(0, 1, 2, 2, 5, 6, 7, 7));
}

// Packing and unpacking work lane by lane; this undoes it for 64-bit quarters (0, 2, 1, 3).
ZD_AVX2 inline __m256i SwapMiddleQuarters(__m256i value) {
  return _mm256_permute4x64_epi64(value, _MM_SHUFFLE(3, 1, 2, 0));
}

// For each byte of a lane, the index of the byte to put there, or kZero.
using LaneShuffle = std::array<int8_t, kLaneBytes>;
inline constexpr int8_t kZero = -1;

template <class IndexOfByte>
constexpr LaneShuffle MakeShuffle(IndexOfByte index) {
  LaneShuffle shuffle = {};
  for (int i = 0; i < kLaneBytes; ++i) shuffle[i] = static_cast<int8_t>(index(i));
  return shuffle;
}

ZD_AVX2 inline __m256i ForBothLanes(const LaneShuffle& shuffle) {
  return LoadIntoBothLanes(shuffle.data());
}

}  // namespace zd::avx2
