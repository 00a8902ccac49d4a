/*
 * Blends rows of bytes by 16-bit weights and divides colours by their alpha, one or more whole
 * 32-byte vectors at a time. Bytes left after the last whole vector are not touched, and the
 * returned count tells the caller where to go on. MixRows sweeps with four vectors per step, then
 * with one; both passes share MixBlocks and gather their sums in Mix.
 */
#include "foundation/x86/row_kernels_avx2.h"

#include "foundation/pixel_rows.h"
#include "platform/cpu/avx2.h"

namespace zd::avx2 {
namespace {

// The running sums of one vector of bytes.
struct Mix {
  // Unpacking works within each 128-bit lane, so `low` holds bytes 0-7 and 16-23 and `high` the
  // others. The pack in Bytes() joins them by the same lanes, which restores the byte order.
  __m256i low, high;

  ZD_AVX2 void Add(__m256i bytes, __m256i weights) {
    const __m256i zero = _mm256_setzero_si256();
    // The product keeps only 16 bits, so a weight must not exceed 257 (255 * 257 = 65535). The sum
    // saturates, so an excess ends as 255 and does not wrap.
    low = _mm256_adds_epu16(low, _mm256_mullo_epi16(_mm256_unpacklo_epi8(bytes, zero), weights));
    high = _mm256_adds_epu16(high, _mm256_mullo_epi16(_mm256_unpackhi_epi8(bytes, zero), weights));
  }

  ZD_AVX2 __m256i Bytes() const {
    return _mm256_packus_epi16(_mm256_srli_epi16(low, 8), _mm256_srli_epi16(high, 8));
  }
};

// Mixes kVectors vectors at a time, from byte `x` on while they fit.
template <size_t kVectors>
ZD_AVX2 size_t MixBlocks(uint8_t* target, std::span<const WeightedRow> rows, size_t x, size_t bytes,
                         uint16_t bias) {
  const __m256i start = _mm256_set1_epi16(static_cast<int16_t>(bias));
  for (; x + kVectors * kVectorBytes <= bytes; x += kVectors * kVectorBytes) {
    Mix mixes[kVectors];
#pragma GCC unroll 4
    for (Mix& mix : mixes) mix = {start, start};
    for (const WeightedRow& row : rows) {
      const __m256i weights = LoadIntoBothLanes(row.weights.data());
#pragma GCC unroll 4
      for (size_t i = 0; i < kVectors; ++i) {
        mixes[i].Add(Load(row.bytes + x + i * kVectorBytes), weights);
      }
    }
#pragma GCC unroll 4
    for (size_t i = 0; i < kVectors; ++i) Store(target + x + i * kVectorBytes, mixes[i].Bytes());
  }
  return x;
}

// Dividing is faster than gathering from a table. An alpha of 0 divides by 1 and is then cleared.
ZD_AVX2 __m256i FactorsOf(__m256i alphas) {
  const __m256 divisors = _mm256_cvtepi32_ps(_mm256_max_epi32(alphas, _mm256_set1_epi32(1)));
  const __m256 quotients = _mm256_div_ps(_mm256_set1_ps(kUnpremultiplyScale), divisors);
  const __m256i factors = _mm256_cvttps_epi32(_mm256_add_ps(quotients, _mm256_set1_ps(0.5f)));
  // The cap keeps the later product positive as a signed 16-bit value: colour 255 with factor
  // 32767 gives 32639, which packs to 255. A product above 32767 would pack to 0.
  return _mm256_sign_epi32(_mm256_min_epi32(factors, _mm256_set1_epi32(INT16_MAX)), alphas);
}

ZD_AVX2 size_t Unpremultiply(uint8_t* target, const uint8_t* source, size_t pixels) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alphaBytes = _mm256_set1_epi32(0xFF << 24);
  size_t done = 0;
  for (; done + 8 <= pixels; done += 8, source += kVectorBytes, target += kVectorBytes) {
    const __m256i bgra = Load(source);
    const __m256i once = FactorsOf(_mm256_srli_epi32(bgra, 24));
    // Each 16-bit half gets the factor; unpacking the vector with itself then makes four copies,
    // one per channel.
    const __m256i twice = _mm256_or_si256(once, _mm256_slli_epi32(once, 16));
    // The high half of (colour << 8) * factor is (colour * factor) >> 8.
    const __m256i low =
        _mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, bgra), _mm256_unpacklo_epi32(twice, twice));
    const __m256i high =
        _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, bgra), _mm256_unpackhi_epi32(twice, twice));
    Store(target, _mm256_blendv_epi8(_mm256_packus_epi16(low, high), bgra, alphaBytes));
  }
  return done;
}

}  // namespace

size_t MixRows(uint8_t* target, std::span<const WeightedRow> rows, size_t bytes, uint16_t bias) {
  // Of 200 bytes the inner call does 128, the outer one goes on to 192, and 8 are left.
  return MixBlocks<1>(target, rows, MixBlocks<4>(target, rows, 0, bytes, bias), bytes, bias);
}

size_t UnpremultiplyAlpha(uint8_t* target, const uint8_t* source, size_t pixels) {
  return Unpremultiply(target, source, pixels);
}

}  // namespace zd::avx2
