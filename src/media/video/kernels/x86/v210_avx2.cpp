// v210 packing in AVX2, one group to a lane.
#include "media/video/kernels/v210_kernels.h"
#include "platform/cpu/avx2.h"

namespace zd {
namespace {

using namespace avx2;
using imaging::Packing;

// Between the twelve bytes of a group and the first three bytes of its four words.
struct Shuffles {
  LaneShuffle spread;
  LaneShuffle close;
};

constexpr Shuffles MakeShuffles(Packing packing) {
  Shuffles shuffles = {};
  shuffles.spread.fill(kZero);
  for (int sample = 0; sample < kV210GroupSamples; ++sample) {
    const auto inWords = static_cast<int8_t>(sample / 3 * 4 + sample % 3);
    const auto inBytes = static_cast<int8_t>(ByteOfV210Sample(sample, packing));
    shuffles.spread[inWords] = inBytes;
    shuffles.close[inBytes] = inWords;
  }
  return shuffles;
}

const Shuffles& ShufflesFor(Packing packing) {
  static constexpr Shuffles kUyvy = MakeShuffles(Packing::Uyvy);
  static constexpr Shuffles kYuy2 = MakeShuffles(Packing::Yuy2);
  return packing == Packing::Yuy2 ? kYuy2 : kUyvy;
}

// Bytes 0, 1 and 2 of a word lie 2, 4 and 6 bits below their places in v210. The outer two are in
// different 16-bit halves, so one multiplication moves both.
constexpr int kMiddleByte = 0xFF00;
constexpr int kMiddleShift = 4;

ZD_AVX2 void PackGroups(const uint8_t* source, uint8_t* target, int groups, Packing packing) {
  const __m256i spread = ForBothLanes(ShufflesFor(packing).spread);
  const __m256i middleByte = _mm256_set1_epi32(kMiddleByte);
  const __m256i outerShifts = _mm256_set1_epi32((1 << 6) << 16 | 1 << 2);
  for (; groups >= 2; groups -= 2, source += 2 * kV210GroupSamples, target += kVectorBytes) {
    const __m256i bytes = _mm256_shuffle_epi8(LoadTwelveIntoEachLane(source), spread);
    const __m256i outer = _mm256_mullo_epi16(_mm256_andnot_si256(middleByte, bytes), outerShifts);
    const __m256i middle = _mm256_slli_epi32(_mm256_and_si256(middleByte, bytes), kMiddleShift);
    Store(target, _mm256_or_si256(outer, middle));
  }
  kPlainV210.pack(source, target, groups, packing);
}

ZD_AVX2 void UnpackGroups(const uint8_t* source, uint8_t* target, int groups, Packing packing) {
  const __m256i close = ForBothLanes(ShufflesFor(packing).close);
  const __m256i middleByte = _mm256_set1_epi32(kMiddleByte);
  const __m256i outerShifts = _mm256_set1_epi32((0x10000 >> 6) << 16 | 0x10000 >> 2);
  for (; groups >= 2; groups -= 2, source += kVectorBytes, target += 2 * kV210GroupSamples) {
    const __m256i words = Load(source);
    const __m256i bytes = _mm256_blendv_epi8(_mm256_mulhi_epu16(words, outerShifts),
                                             _mm256_srli_epi32(words, kMiddleShift), middleByte);
    StoreTwelveOfEachLane(target, _mm256_shuffle_epi8(bytes, close));
  }
  kPlainV210.unpack(source, target, groups, packing);
}

}  // namespace

const V210Kernels kAvx2V210 = {PackGroups, UnpackGroups};

}  // namespace zd
