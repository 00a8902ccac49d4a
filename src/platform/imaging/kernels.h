// The inner loops behind the primitives, in one table for each instruction set. They check nothing.
#pragma once

#include "platform/cpu/features.h"
#include "platform/imaging/pair_layout.h"
#include "platform/imaging/resize_tables.h"

namespace zd::imaging {

template <class Byte>
struct BasicYuvRow {
  Byte* y;
  Byte* cb;
  Byte* cr;

  BasicYuvRow Skip(int pairs) const { return {y + 2 * pairs, cb + pairs, cr + pairs}; }
};

using YuvRow = BasicYuvRow<uint8_t>;
using ConstYuvRow = BasicYuvRow<const uint8_t>;

// Source and target do not overlap, unless it says so.
struct ConvertKernels {
  // May work in place.
  void (*reorder)(const uint8_t* source, uint8_t* target, int groups, ChannelOrder order);
  void (*bgrToBgra)(const uint8_t* source, uint8_t* target, int pixels);
  void (*bgraToBgr)(const uint8_t* source, uint8_t* target, int pixels);
  void (*pairsToBgra)(const uint8_t* source, Packing from, uint8_t* target, int pairs,
                      const YuvToRgb& matrix);
  void (*bgraToPairs)(const uint8_t* source, uint8_t* target, Packing to, int pairs,
                      const RgbToYuv& matrix);
  void (*splitPairs)(const uint8_t* source, Packing from, YuvRow target, int pairs);
  void (*mergePairs)(ConstYuvRow source, uint8_t* target, Packing to, int pairs);
  // Rounds up. The target may be one of the sources.
  void (*average)(const uint8_t* a, const uint8_t* b, uint8_t* target, int bytes);
  void (*deinterleave)(const uint8_t* source, uint8_t* even, uint8_t* odd, int count);
  void (*interleave)(const uint8_t* even, const uint8_t* odd, uint8_t* target, int count);
};

struct GeometryKernels {
  // One target row from as many source rows as there are weights.
  void (*filterColumns)(ConstPlane source, std::span<const int16_t> weights, uint8_t* target,
                        int bytes);
  // The source row is followed by RowFilter::kSlack readable bytes.
  void (*filterRow)(const uint8_t* source, const RowFilter& filter, uint8_t* target);
  void (*reverseInPlace)(uint8_t* row, int pixels, int pixelBytes);
  void (*transpose)(ConstPlane source, Size sourceSize, Plane target, int pixelBytes);
};

extern const ConvertKernels kPlainConvert;
extern const ConvertKernels kAvx2Convert;
extern const GeometryKernels kPlainGeometry;
extern const GeometryKernels kAvx2Geometry;

inline const ConvertKernels& BestConvertKernels() {
  return HasAvx2() ? kAvx2Convert : kPlainConvert;
}

inline const GeometryKernels& BestGeometryKernels() {
  return HasAvx2() ? kAvx2Geometry : kPlainGeometry;
}

constexpr uint8_t ClampToByte(int value) {
  return static_cast<uint8_t>(value < 0 ? 0 : value > UINT8_MAX ? UINT8_MAX : value);
}

}  // namespace zd::imaging
