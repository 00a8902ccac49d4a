// The reference forms of the conversion kernels.
#include "platform/imaging/kernels.h"

#include <algorithm>

namespace zd::imaging {
namespace {

// order[i] names the source byte that goes to target byte i. All four are read before any is
// written, which lets a row be reordered in place.
void Reorder(const uint8_t* source, uint8_t* target, int groups, ChannelOrder order) {
  for (int i = 0; i < groups; ++i, source += 4, target += 4) {
    const uint8_t group[] = {source[order[0]], source[order[1]], source[order[2]],
                             source[order[3]]};
    std::ranges::copy(group, target);
  }
}

void BgrToBgra(const uint8_t* source, uint8_t* target, int pixels) {
  for (int i = 0; i < pixels; ++i, source += 3, target += 4) {
    std::copy_n(source, 3, target);
    target[3] = kOpaque;
  }
}

void BgraToBgr(const uint8_t* source, uint8_t* target, int pixels) {
  for (int i = 0; i < pixels; ++i, source += 4, target += 3) std::copy_n(source, 3, target);
}

// Both pixels of a pair use the same u and v. With neutral chroma and the BT.601 weights, luma 16
// gives 0 and luma 235 gives (298 * 219 + 128) >> 8 = 255. Luma above that overshoots, hence the
// clamping.
void PairsToBgra(const uint8_t* source, Packing from, uint8_t* target, int pairs,
                 const YuvToRgb& matrix) {
  const PairLayout at = LayoutOf(from);
  for (int i = 0; i < pairs; ++i, source += kPairBytes) {
    const int u = source[at.cb] - kNeutralChroma;
    const int v = source[at.cr] - kNeutralChroma;
    for (const int luma : {source[at.y0], source[at.y1]}) {
      const int grey = YuvToRgb::kLumaGain * (luma - kBlackLuma) + matrix.rounding;
      *target++ = ClampToByte((grey + matrix.blueFromCb * u) >> 8);
      *target++ = ClampToByte((grey - matrix.greenFromCb * u - matrix.greenFromCr * v) >> 8);
      *target++ = ClampToByte((grey + matrix.redFromCr * v) >> 8);
      *target++ = kOpaque;
    }
  }
}

int Weigh(const uint8_t* bgra, const RgbToYuv::Weights& weights) {
  return weights.blue * bgra[0] + weights.green * bgra[1] + weights.red * bgra[2];
}

// Nothing is clamped, so the weights alone keep results within a byte. In BT.601 white gives (220
// * 255 + 4224) >> 8 = 235.
void BgraToPairs(const uint8_t* source, uint8_t* target, Packing to, int pairs,
                 const RgbToYuv& matrix) {
  const PairLayout at = LayoutOf(to);
  for (int i = 0; i < pairs; ++i, source += 8, target += kPairBytes) {
    const uint8_t* second = source + 4;
    target[at.y0] = (Weigh(source, matrix.y) + matrix.y.bias) >> 8;
    target[at.y1] = (Weigh(second, matrix.y) + matrix.y.bias) >> 8;
    // The extra bit of the shift halves the sum of two pixels. The bias keeps the sum positive:
    // pure blue gives (112 * 510 + 65792) >> 9 = 240.
    target[at.cb] = (Weigh(source, matrix.cb) + Weigh(second, matrix.cb) + matrix.cb.bias) >> 9;
    target[at.cr] = (Weigh(source, matrix.cr) + Weigh(second, matrix.cr) + matrix.cr.bias) >> 9;
  }
}

void SplitPairs(const uint8_t* source, Packing from, YuvRow target, int pairs) {
  const PairLayout at = LayoutOf(from);
  for (int i = 0; i < pairs; ++i, source += kPairBytes) {
    target.y[2 * i] = source[at.y0];
    target.y[2 * i + 1] = source[at.y1];
    target.cb[i] = source[at.cb];
    target.cr[i] = source[at.cr];
  }
}

void MergePairs(ConstYuvRow source, uint8_t* target, Packing to, int pairs) {
  const PairLayout at = LayoutOf(to);
  for (int i = 0; i < pairs; ++i, target += kPairBytes) {
    target[at.y0] = source.y[2 * i];
    target[at.y1] = source.y[2 * i + 1];
    target[at.cb] = source.cb[i];
    target[at.cr] = source.cr[i];
  }
}

// Halves round up, so 3 and 4 give 4. The target may be one of the inputs, as UnpackRow uses it.
void Average(const uint8_t* a, const uint8_t* b, uint8_t* target, int bytes) {
  for (int i = 0; i < bytes; ++i) target[i] = (a[i] + b[i] + 1) / 2;
}

// The count is of byte pairs: the source holds twice as many bytes as each target. For NV12, even
// receives Cb and odd Cr.
void Deinterleave(const uint8_t* source, uint8_t* even, uint8_t* odd, int count) {
  for (int i = 0; i < count; ++i) {
    even[i] = *source++;
    odd[i] = *source++;
  }
}

void Interleave(const uint8_t* even, const uint8_t* odd, uint8_t* target, int count) {
  for (int i = 0; i < count; ++i) {
    *target++ = even[i];
    *target++ = odd[i];
  }
}

}  // namespace

// Filled by position, so the order must follow the fields of ConvertKernels.
const ConvertKernels kPlainConvert = {
    Reorder,    BgrToBgra,  BgraToBgr, PairsToBgra,  BgraToPairs,
    SplitPairs, MergePairs, Average,   Deinterleave, Interleave,
};

}  // namespace zd::imaging
