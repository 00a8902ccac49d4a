// The conversion kernels in AVX2. Each leaves the end of a row to its plain form.
#include "platform/cpu/avx2.h"
#include "platform/imaging/kernels.h"

#include <bit>

namespace zd::imaging {
namespace {

using namespace avx2;

// Applies one order to every group of four bytes.
ZD_AVX2 __m256i GroupShuffle(ChannelOrder order) {
  constexpr LaneShuffle kGroupStarts = MakeShuffle([](int i) { return i / 4 * 4; });
  return _mm256_add_epi8(_mm256_set1_epi32(std::bit_cast<int>(order)), ForBothLanes(kGroupStarts));
}

// The shuffle for any 4:2:2 packing that does what the given one does for UYVY.
ZD_AVX2 __m256i ShuffleFrom(Packing packing, const LaneShuffle& ofUyvy) {
  return _mm256_shuffle_epi8(GroupShuffle(LayoutOf(packing).ToUyvy()), ForBothLanes(ofUyvy));
}

ZD_AVX2 __m256i BytePairs(int low, int high) {
  return _mm256_set1_epi16(static_cast<int16_t>((low & 0xFF) | (high & 0xFF) << 8));
}

ZD_AVX2 __m256i Words(int value) { return _mm256_set1_epi16(static_cast<int16_t>(value)); }

// Takes 128 from unsigned bytes, or adds it to signed ones.
ZD_AVX2 __m256i FlipSign(__m256i bytes) {
  return _mm256_xor_si256(bytes, _mm256_set1_epi8(INT8_MIN));
}

ZD_AVX2 void Reorder(const uint8_t* source, uint8_t* target, int groups, ChannelOrder order) {
  const __m256i shuffle = GroupShuffle(order);
#pragma GCC unroll 2
  for (; groups >= 8; groups -= 8, source += kVectorBytes, target += kVectorBytes) {
    Store(target, _mm256_shuffle_epi8(Load(source), shuffle));
  }
  kPlainConvert.reorder(source, target, groups, order);
}

ZD_AVX2 void BgrToBgra(const uint8_t* source, uint8_t* target, int pixels) {
  constexpr LaneShuffle kSpread = MakeShuffle([](int i) { return i / 4 * 3 + i % 4; });
  const __m256i spread = ForBothLanes(kSpread);
  const __m256i alpha = _mm256_set1_epi32(kOpaque << 24);
  for (; pixels >= 8; pixels -= 8, source += 24, target += kVectorBytes) {
    const __m256i bgr = _mm256_shuffle_epi8(LoadTwelveIntoEachLane(source), spread);
    Store(target, _mm256_or_si256(bgr, alpha));
  }
  kPlainConvert.bgrToBgra(source, target, pixels);
}

ZD_AVX2 void BgraToBgr(const uint8_t* source, uint8_t* target, int pixels) {
  constexpr LaneShuffle kClose = MakeShuffle([](int i) { return i / 3 * 4 + i % 3; });
  const __m256i close = ForBothLanes(kClose);
  for (; pixels >= 8; pixels -= 8, source += kVectorBytes, target += 24) {
    StoreTwelveOfEachLane(target, _mm256_shuffle_epi8(Load(source), close));
  }
  kPlainConvert.bgraToBgr(source, target, pixels);
}

// Sixteen pairs, as the bytes (Y0, Y1) and (Cb, Cr).
struct SplitPairBytes {
  __m256i luma, chroma;
};

// The lanes take turns with four pixels each, which is how StoreBgra hands them out.
ZD_AVX2 SplitPairBytes LoadPairs(const uint8_t* source, __m256i separate) {
  const __m256i a = _mm256_shuffle_epi8(SwapMiddleQuarters(Load(source)), separate);
  const __m256i b = _mm256_shuffle_epi8(SwapMiddleQuarters(Load(source + 32)), separate);
  return {_mm256_unpackhi_epi64(a, b), _mm256_unpacklo_epi64(a, b)};
}

// In each lane, the bytes of eight first pixels of pairs and then those of the second ones.
struct Channels {
  __m256i blue, green, red;
};

ZD_AVX2 [[gnu::always_inline]] inline void StoreBgra(uint8_t* target, Channels channels) {
  constexpr LaneShuffle kWeave = MakeShuffle([](int i) { return i / 2 + i % 2 * 8; });
  const __m256i blue = _mm256_shuffle_epi8(channels.blue, ForBothLanes(kWeave));
  const __m256i green = _mm256_shuffle_epi8(channels.green, ForBothLanes(kWeave));
  const __m256i red = _mm256_shuffle_epi8(channels.red, ForBothLanes(kWeave));
  const __m256i alpha = _mm256_set1_epi8(static_cast<char>(kOpaque));
  const __m256i bgLow = _mm256_unpacklo_epi8(blue, green);
  const __m256i raLow = _mm256_unpacklo_epi8(red, alpha);
  Store(target, _mm256_unpacklo_epi16(bgLow, raLow));
  Store(target + 32, _mm256_unpackhi_epi16(bgLow, raLow));
  const __m256i bgHigh = _mm256_unpackhi_epi8(blue, green);
  const __m256i raHigh = _mm256_unpackhi_epi8(red, alpha);
  Store(target + 64, _mm256_unpacklo_epi16(bgHigh, raHigh));
  Store(target + 96, _mm256_unpackhi_epi16(bgHigh, raHigh));
}

// The sums of YuvToRgb need 18 bits. Halved, which loses nothing that the final shift keeps, and
// centred on mid grey, they only leave 16 bits where the result is clamped anyway, so saturating
// arithmetic is exact. Even green weights are halved in advance, odd ones after weighing.
template <bool kOddGreen>
class HalvedMatrix {
 public:
  ZD_AVX2 explicit HalvedMatrix(const YuvToRgb& m)
      : greyBias_(Words(kGain * (kNeutralChroma - kBlackLuma) - kMidGrey + m.rounding / 2)),
        blue_(BytePairs(m.blueFromCb / 2 - (1 << kBits), 0)),
        green_(kOddGreen ? BytePairs(m.greenFromCb, m.greenFromCr)
                         : BytePairs(m.greenFromCb / 2, m.greenFromCr / 2)),
        lessRed_(Words(-m.redFromCr * (kRoundingOne / 2 / 256))) {}

  ZD_AVX2 [[gnu::always_inline]] Channels Apply(SplitPairBytes pairs) const {
    const __m256i luma = FlipSign(pairs.luma);
    const __m256i chroma = FlipSign(pairs.chroma);
    const Grey grey = {
        _mm256_add_epi16(_mm256_maddubs_epi16(BytePairs(kGain, 0), luma), greyBias_),
        _mm256_add_epi16(_mm256_maddubs_epi16(BytePairs(0, kGain), luma), greyBias_)};
    // Halves round up in these multiplications, so they round down once subtracted.
    const __m256i lessRed =
        _mm256_mulhrs_epi16(_mm256_and_si256(chroma, BytePairs(0, 0xFF)), lessRed_);
    __m256i lessGreen = _mm256_maddubs_epi16(green_, chroma);
    if constexpr (kOddGreen) lessGreen = _mm256_mulhrs_epi16(lessGreen, Words(kRoundingOne / 2));
    return {Blue(grey, chroma, _mm256_and_si256(pairs.chroma, BytePairs(0xFF, 0))),
            Subtract(grey, lessGreen), Subtract(grey, lessRed)};
  }

 private:
  static constexpr int kGain = YuvToRgb::kLumaGain / 2;
  static constexpr int kBits = 7;
  static constexpr int kMidGrey = 128 << kBits;
  static constexpr int kRoundingOne = 1 << 15;

  struct Grey {
    __m256i first, second;
  };

  // Shifts by multiplying, because the units that shift are busy shuffling.
  ZD_AVX2 static __m256i Subtract(Grey grey, __m256i term) {
    const __m256i shift = Words(1 << (16 - kBits));
    return FlipSign(
        _mm256_packs_epi16(_mm256_mulhi_epi16(_mm256_subs_epi16(grey.first, term), shift),
                           _mm256_mulhi_epi16(_mm256_subs_epi16(grey.second, term), shift)));
  }

  // Blue's term would exceed 16 bits, so one whole Cb of it comes after the shift. Being unsigned,
  // that also undoes the centring.
  ZD_AVX2 __m256i Blue(Grey grey, __m256i chroma, __m256i cb) const {
    const __m256i term = _mm256_maddubs_epi16(blue_, chroma);
    const __m256i first = _mm256_srai_epi16(_mm256_adds_epi16(grey.first, term), kBits);
    const __m256i second = _mm256_srai_epi16(_mm256_adds_epi16(grey.second, term), kBits);
    return _mm256_packus_epi16(_mm256_add_epi16(first, cb), _mm256_add_epi16(second, cb));
  }

  __m256i greyBias_, blue_, green_, lessRed_;
};

// One block's chain of instructions is too long for the processor to overlap with the next on its
// own, so each turn loads one block, weighs the one before and stores the one before that. Needs at
// least two blocks.
template <bool kOddGreen>
ZD_AVX2 void BlocksToBgra(const uint8_t* source, Packing from, uint8_t* target, int blocks,
                          const YuvToRgb& matrix) {
  constexpr LaneShuffle kChromaThenLuma = MakeShuffle([](int i) { return i % 8 * 2 + i / 8; });
  const __m256i separate = ShuffleFrom(from, kChromaThenLuma);
  const HalvedMatrix<kOddGreen> halved(matrix);
  const auto block = [source](ptrdiff_t i) { return source + i * 2 * kVectorBytes; };
  Channels weighed = halved.Apply(LoadPairs(block(0), separate));
  SplitPairBytes loaded = LoadPairs(block(1), separate);
  for (int i = 2; i < blocks; ++i, target += 4 * kVectorBytes) {
    const SplitPairBytes nextLoaded = LoadPairs(block(i), separate);
    const Channels nextWeighed = halved.Apply(loaded);
    StoreBgra(target, weighed);
    weighed = nextWeighed;
    loaded = nextLoaded;
  }
  StoreBgra(target, weighed);
  StoreBgra(target + 4 * kVectorBytes, halved.Apply(loaded));
}

void PairsToBgra(const uint8_t* source, Packing from, uint8_t* target, int pairs,
                 const YuvToRgb& matrix) {
  constexpr int kBlockPairs = 16;
  const int done = pairs < 2 * kBlockPairs ? 0 : pairs - pairs % kBlockPairs;
  if (done > 0) {
    const bool oddGreen = matrix.greenFromCb % 2 || matrix.greenFromCr % 2;
    const auto convert = oddGreen ? BlocksToBgra<true> : BlocksToBgra<false>;
    convert(source, from, target, done / kBlockPairs, matrix);
  }
  kPlainConvert.pairsToBgra(source + done * kPairBytes, from, target + done * 8, pairs - done,
                            matrix);
}

// Sixteen pixels, each as the bytes (B, G) and the word R.
struct SplitPixels {
  __m256i blueGreen, red;
};

// Luma in the high byte of each word. The weights exceed a signed byte, so the samples are the
// signed side here.
ZD_AVX2 __m256i LumaSums(SplitPixels pixels, const RgbToYuv::Weights& w) {
  const __m256i blueGreen =
      _mm256_maddubs_epi16(BytePairs(w.blue, w.green), FlipSign(pixels.blueGreen));
  const __m256i red = _mm256_mullo_epi16(pixels.red, Words(w.red));
  return _mm256_add_epi16(_mm256_add_epi16(blueGreen, red),
                          Words(w.bias + 128 * (w.blue + w.green)));
}

// One 32-bit sum for each pair.
ZD_AVX2 __m256i ChromaSums(SplitPixels pixels, const RgbToYuv::Weights& w) {
  const __m256i each =
      _mm256_add_epi16(_mm256_maddubs_epi16(pixels.blueGreen, BytePairs(w.blue, w.green)),
                       _mm256_mullo_epi16(pixels.red, Words(w.red)));
  return _mm256_add_epi32(_mm256_madd_epi16(each, Words(1)), _mm256_set1_epi32(w.bias));
}

ZD_AVX2 void BgraToPairs(const uint8_t* source, uint8_t* target, Packing to, int pairs,
                         const RgbToYuv& matrix) {
  constexpr LaneShuffle kSplit = {0, 1,     4, 5,     8,  9,     12, 13,
                                  2, kZero, 6, kZero, 10, kZero, 14, kZero};
  const __m256i split = ForBothLanes(kSplit);
  const __m256i order = GroupShuffle(Reordering(Packing::Uyvy, to));
  const RgbToYuv m = matrix;  // A copy cannot alias the target, so it stays in registers.
  for (; pairs >= 8; pairs -= 8, source += 2 * kVectorBytes, target += kVectorBytes) {
    const __m256i a = _mm256_shuffle_epi8(Load(source), split);
    const __m256i b = _mm256_shuffle_epi8(Load(source + 32), split);
    const SplitPixels pixels = {_mm256_unpacklo_epi64(a, b), _mm256_unpackhi_epi64(a, b)};
    const __m256i luma = _mm256_and_si256(LumaSums(pixels, m.y), BytePairs(0, 0xFF));
    const __m256i cb = _mm256_srli_epi32(ChromaSums(pixels, m.cb), 9);
    const __m256i cr = _mm256_slli_epi32(ChromaSums(pixels, m.cr), 16 - 9);
    const __m256i uyvy = _mm256_or_si256(luma, _mm256_blend_epi16(cb, cr, 0b1010'1010));
    Store(target, SwapMiddleQuarters(_mm256_shuffle_epi8(uyvy, order)));
  }
  kPlainConvert.bgraToPairs(source, target, to, pairs, matrix);
}

ZD_AVX2 void SplitPairs(const uint8_t* source, Packing from, YuvRow target, int pairs) {
  constexpr LaneShuffle kCbCrLuma = {0, 4, 8, 12, 2, 6, 10, 14, 1, 3, 5, 7, 9, 11, 13, 15};
  const __m256i separate = ShuffleFrom(from, kCbCrLuma);
  const __m256i cbThenCr = _mm256_setr_epi32(0, 4, 2, 6, 1, 5, 3, 7);
  for (; pairs >= 16; pairs -= 16, source += 2 * kVectorBytes, target = target.Skip(16)) {
    const __m256i a = _mm256_shuffle_epi8(Load(source), separate);
    const __m256i b = _mm256_shuffle_epi8(Load(source + 32), separate);
    Store(target.y, SwapMiddleQuarters(_mm256_unpackhi_epi64(a, b)));
    StoreLanes(target.cb, target.cr,
               _mm256_permutevar8x32_epi32(_mm256_unpacklo_epi64(a, b), cbThenCr));
  }
  kPlainConvert.splitPairs(source, from, target, pairs);
}

// The bytes of two vectors in turns.
struct Woven {
  __m256i first, second;
};

ZD_AVX2 Woven Weave(__m256i even, __m256i odd) {
  even = SwapMiddleQuarters(even);
  odd = SwapMiddleQuarters(odd);
  return {_mm256_unpacklo_epi8(even, odd), _mm256_unpackhi_epi8(even, odd)};
}

ZD_AVX2 void MergePairs(ConstYuvRow source, uint8_t* target, Packing to, int pairs) {
  const __m256i order = GroupShuffle(Reordering(Packing::Uyvy, to));
  for (; pairs >= 16; pairs -= 16, source = source.Skip(16), target += 2 * kVectorBytes) {
    const __m256i cb = _mm256_cvtepu8_epi16(LoadLane(source.cb));
    const __m256i cr = _mm256_cvtepu8_epi16(LoadLane(source.cr));
    const Woven uyvy = Weave(_mm256_or_si256(cb, _mm256_slli_epi16(cr, 8)), Load(source.y));
    Store(target, _mm256_shuffle_epi8(uyvy.first, order));
    Store(target + 32, _mm256_shuffle_epi8(uyvy.second, order));
  }
  kPlainConvert.mergePairs(source, target, to, pairs);
}

ZD_AVX2 void Average(const uint8_t* a, const uint8_t* b, uint8_t* target, int bytes) {
  int i = 0;
  for (; i + kVectorBytes <= bytes; i += kVectorBytes) {
    Store(target + i, _mm256_avg_epu8(Load(a + i), Load(b + i)));
  }
  kPlainConvert.average(a + i, b + i, target + i, bytes - i);
}

ZD_AVX2 void Deinterleave(const uint8_t* source, uint8_t* even, uint8_t* odd, int count) {
  constexpr LaneShuffle kEvenThenOdd = MakeShuffle([](int i) { return i % 8 * 2 + i / 8; });
  const __m256i separate = ForBothLanes(kEvenThenOdd);
  for (; count >= 16; count -= 16, source += kVectorBytes, even += 16, odd += 16) {
    StoreLanes(even, odd, SwapMiddleQuarters(_mm256_shuffle_epi8(Load(source), separate)));
  }
  kPlainConvert.deinterleave(source, even, odd, count);
}

ZD_AVX2 void Interleave(const uint8_t* even, const uint8_t* odd, uint8_t* target, int count) {
  for (; count >= 32; count -= 32, even += 32, odd += 32, target += 2 * kVectorBytes) {
    const Woven woven = Weave(Load(even), Load(odd));
    Store(target, woven.first);
    Store(target + 32, woven.second);
  }
  kPlainConvert.interleave(even, odd, target, count);
}

}  // namespace

const ConvertKernels kAvx2Convert = {
    Reorder,    BgrToBgra,  BgraToBgr, PairsToBgra,  BgraToPairs,
    SplitPairs, MergePairs, Average,   Deinterleave, Interleave,
};

}  // namespace zd::imaging
