/*
 * Converts r210 to RGB32 eight pixels at a time and leaves the last ones to the plain loop. Each
 * step reverses the bytes of the words, spreads the levels over 16-bit lanes in two vectors,
 * scales both and interleaves them as BGRA.
 */
#include "media/video/kernels/r210_kernels.h"
#include "platform/cpu/avx2.h"

namespace zd {
namespace {

using namespace avx2;

// From levels in the low ten bits of 16-bit words.
ZD_AVX2 __m256i ToBytes(__m256i words) {
  const __m256i levels = _mm256_and_si256(words, _mm256_set1_epi16(kR210LevelMask));
  // The saturating subtraction holds levels below black at 0. The multiplication rounds at 15 bits
  // as the plain loop does, so both give the same bytes.
  const __m256i scaled = _mm256_mulhrs_epi16(
      _mm256_subs_epu16(levels, _mm256_set1_epi16(kR210Black)), _mm256_set1_epi16(kR210Gain));
  return _mm256_min_epi16(scaled, _mm256_set1_epi16(UINT8_MAX));
}

ZD_AVX2 void ConvertRow(const uint8_t* source, uint8_t* target, int pixels) {
  constexpr LaneShuffle kLittleEndian = MakeShuffle([](int i) { return i ^ 3; });
  constexpr int kHighWords = 0b1010'1010;
  const __m256i brightest = _mm256_set1_epi16(kR210LevelMask);
  for (; pixels >= 8; pixels -= 8, source += kVectorBytes, target += kVectorBytes) {
    const __m256i words = _mm256_shuffle_epi8(Load(source), ForBothLanes(kLittleEndian));
    // Blue already starts at bit 0. A shift by 4 brings red from bit 20 to bit 16, the start of
    // the high lane.
    const __m256i blueRed =
        _mm256_blend_epi16(words, _mm256_srli_epi32(words, 20 - 16), kHighWords);
    // Level 1023 in the alpha lanes scales to 279, which ToBytes caps at 255.
    const __m256i greenAlpha =
        _mm256_blend_epi16(_mm256_srli_epi32(words, 10), brightest, kHighWords);
    Store(target, _mm256_or_si256(ToBytes(blueRed), _mm256_slli_epi16(ToBytes(greenAlpha), 8)));
  }
  R210RowToRgb32Plain(source, target, pixels);
}

}  // namespace

void R210RowToRgb32Avx2(const uint8_t* source, uint8_t* target, int pixels) {
  ConvertRow(source, target, pixels);
}

}  // namespace zd
