#include "media/video/kernels/hdyc.h"

#include "foundation/pixel_rows.h"
#include "platform/imaging/convert.h"

namespace zd {
namespace {

using namespace imaging;

constexpr YuvToRgb kToRgb = {
    .redFromCr = 459, .greenFromCb = 55, .greenFromCr = 137, .blueFromCb = 542, .rounding = 0};

constexpr RgbToYuv ToYuv(int lumaBias, int chromaBias) {
  return {.y = {16, 157, 47, lumaBias},
          .cb = {112, -87, -26, chromaBias},
          .cr = {-10, -102, 112, chromaBias}};
}

// The wide kernel's offsets are weights on an alpha of 255, and so a little above the tail's.
constexpr RgbToYuv kWideToYuv = ToYuv(17 * kOpaque, 2 * 129 * kOpaque);
constexpr ColourMatrix kTail = {kToRgb, ToYuv(kBlackLuma << 8, kNeutralChroma << 9)};

// Converts what the wide kernel leaves of each row.
Status ConvertTails(ConstPlane source, Packing from, Plane target, Packing to, Size size) {
  int tail = size.width % kPixelsPerStep;
  if (tail == 0) return Status::Ok;
  // A lone 4:2:2 pixel needs the pair before it, which comes out the same a second time.
  if (tail == 1 && size.width > 1 && !IsRgb(from)) tail += 2;
  const ptrdiff_t left = size.width - tail;
  return Convert(source.At(left * PixelBytes(from), 0), from, target.At(left * PixelBytes(to), 0),
                 to, {tail, size.height}, kTail);
}

// The wide kernel over whole rows, then what it leaves of each.
template <typename RowKernel, typename Matrix>
Status ConvertRows(ConstPlane source, Packing from, Plane target, Packing to, Size size,
                   RowKernel kernel, const Matrix& matrix) {
  RETURN_IF_BAD_STATUS(Check(source, size, PixelBytes(from)));
  RETURN_IF_BAD_STATUS(Check(target, size, PixelBytes(to)));
  size = JoinRows(source, from, target, to, size);
  for (int y = 0; y < size.height; ++y) kernel(target.Row(y), source.Row(y), size.width, matrix);
  return ConvertTails(source, from, target, to, size);
}

}  // namespace

Status HdycToRgb32(ConstPlane source, Plane target, Size size) {
  return ConvertRows(source, Packing::Uyvy, target, Packing::Bgra, size, UYVYToRGB32SSE, kToRgb);
}

Status Rgb32ToHdyc(ConstPlane source, Plane target, Size size) {
  return ConvertRows(source, Packing::Bgra, target, Packing::Uyvy, size, RGB32ToUYVYSSE,
                     kWideToYuv);
}

}  // namespace zd
