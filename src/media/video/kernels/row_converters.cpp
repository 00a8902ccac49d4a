/*
 * Looks up the converter for a pair of packed formats in a table with a row for each source and a
 * column for each target. An entry is a row copy, a call of Convert with fixed packings, a special
 * kernel, or a Composite that runs two converters through a buffer on the stack. They share one
 * signature, so they serve both as table entries and as template arguments of Composite. r210 has
 * a lookup of its own, which builds on the same Composite.
 */
#include "media/video/kernels/row_converters.h"

#include "foundation/fast_copy.h"
#include "media/video/kernels/hdyc.h"
#include "media/video/kernels/r210.h"
#include "media/video/kernels/v210.h"
#include "platform/imaging/convert.h"

#include <algorithm>
#include <optional>

namespace zd {
namespace {

using namespace imaging;
using enum Packing;

// The rows and columns of the table.
enum Format {
  // The table's rows and columns follow this order, so a new format needs its row and column at
  // the same position. kFormatCount gives the table its size and must stay last.
  kRgb32Index,
  kRgb24Index,
  kUyvyIndex,
  kHdycIndex,
  kYuy2Index,
  kV210Index,
  kFormatCount
};

std::optional<Format> FormatOf(FourCC code) {
  switch (code) {
    // Both share one row and column, so between them the four bytes are copied as they are.
    case kRGB32:
    case kARGB32: return kRgb32Index;
    case kRGB24: return kRgb24Index;
    case kUYVY: return kUyvyIndex;
    case kHDYC: return kHdycIndex;
    case kYUY2: return kYuy2Index;
    case kV210: return kV210Index;
    default: return std::nullopt;
  }
}

constexpr int64_t BytesOf(Format format, int pixels) {
  // Composite also uses this as the offset of a column, which for v210 holds only at a multiple of
  // six pixels: column 960 is group 160, at byte 2560.
  if (format == kV210Index) return V210GroupBytes(pixels);
  return int64_t{pixels} * (format == kRgb32Index ? 4 : format == kRgb24Index ? 3 : 2);
}

Status CopyRows(ConstPlane source, Plane target, Size size, int pixelBytes) {
  // RowCopy returns without a word when a plane does not fit, so the checks here are what gives
  // the caller a status.
  RETURN_IF_BAD_STATUS(Check(source, size, pixelBytes));
  RETURN_IF_BAD_STATUS(Check(target, size, pixelBytes));
  RowCopy(source, target, {size.width * pixelBytes, size.height});
  return Status::Ok;
}

// Fills the entries whose formats are known but have no conversion. The caller gets a status there
// instead of a null pointer.
Status ConvertNotSupported(ConstPlane, Plane, Size) { return Status::NotSupported; }

template <Packing kFrom, Packing kTo>
Status Primitive(ConstPlane source, Plane target, Size size) {
  // The packings are template arguments because a plain function pointer could not carry them.
  return Convert(source, kFrom, target, kTo, size);
}

// Two converters in turn. Instead of a scratch image, each run of a row passes through the stack.
template <Format kFrom, RowConverter kFirst, RowConverter kSecond, Format kTo>
Status Composite(ConstPlane source, Plane target, Size size) {
  // Whole v210 groups and whole steps of the wide kernels. The last run takes up to twice as many,
  // so that a row's tail stays with the pixels before it.
  constexpr int kRunPixels = 960;
  // The whole rows are checked before anything is written, in bytes, since v210 has no whole
  // number of bytes per pixel.
  RETURN_IF_BAD_STATUS(Check(source, BytesOf(kFrom, size.width), size.height));
  RETURN_IF_BAD_STATUS(Check(target, BytesOf(kTo, size.width), size.height));

  // Sized for the largest format in between, RGB32, and the longest run: 1920 pixels of 4 bytes
  // are 7680 bytes.
  alignas(32) uint8_t scratch[BytesOf(kRgb32Index, 2 * kRunPixels)];
  const Plane between = {scratch, sizeof scratch};
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width;) {
      const int left = size.width - x;
      // A width of 2000 is done as 960 and 1040 pixels, not as 960, 960 and 80. Up to 1920 pixels
      // take one run.
      const Size run = {left <= 2 * kRunPixels ? left : kRunPixels, 1};
      // A failing converter ends the work at once, and the runs before it stay written.
      RETURN_IF_BAD_STATUS(kFirst(source.At(BytesOf(kFrom, x), y), between, run));
      RETURN_IF_BAD_STATUS(kSecond(between, target.At(BytesOf(kTo, x), y), run));
      x += run.width;
    }
  }
  return Status::Ok;
}

constexpr RowConverter Rgb24ToUyvy = Primitive<Bgr, Uyvy>;
constexpr RowConverter UyvyToRgb24 = Primitive<Uyvy, Bgr>;
// The HDYC kernels know only RGB32, so RGB24 takes a step through four bytes per pixel in both
// directions.
constexpr RowConverter Rgb24ToHdyc =
    Composite<kRgb24Index, Primitive<Bgr, Bgra>, Rgb32ToHdyc, kHdycIndex>;
constexpr RowConverter HdycToRgb24 =
    Composite<kHdycIndex, HdycToRgb32, Primitive<Bgra, Bgr>, kRgb24Index>;
// Both ways from v210 to RGB drop to 8-bit UYVY first and then use the matrix of UYVY, not that of
// HDYC.
constexpr RowConverter V210ToRgb24 = Composite<kV210Index, V210ToUyvy, UyvyToRgb24, kRgb24Index>;
constexpr RowConverter V210ToRgb32 =
    Composite<kV210Index, V210ToUyvy, Primitive<Uyvy, Bgra>, kRgb32Index>;

// clang-format off
constexpr RowConverter kPixelConverterTable[kFormatCount][kFormatCount] = {
    // To RGB32             RGB24                 UYVY                   HDYC                   YUY2                   v210
    {CopyRows32,            Primitive<Bgra, Bgr>, Primitive<Bgra, Uyvy>, Rgb32ToHdyc,           Primitive<Bgra, Yuy2>, ConvertNotSupported},
    {Primitive<Bgr, Bgra>,  CopyRows24,           Rgb24ToUyvy,           Rgb24ToHdyc,           Primitive<Bgr, Yuy2>,  ConvertNotSupported},
    {Primitive<Uyvy, Bgra>, UyvyToRgb24,          CopyRows16,            CopyRows16,            Primitive<Uyvy, Yuy2>, PackBytesToV210},
    {HdycToRgb32,           HdycToRgb24,          CopyRows16,            CopyRows16,            Primitive<Uyvy, Yuy2>, PackBytesToV210},
    {Primitive<Yuy2, Bgra>, Primitive<Yuy2, Bgr>, Primitive<Yuy2, Uyvy>, Primitive<Yuy2, Uyvy>, CopyRows16,            Yuy2ToV210},
    {V210ToRgb32,           V210ToRgb24,          V210ToUyvy,            V210ToUyvy,            V210ToYuy2,            CopyV210Rows},
};
// clang-format on

}  // namespace

RowConverter FindPixelConverter(FourCC source, FourCC target) {
  const std::optional<Format> from = FormatOf(source);
  const std::optional<Format> to = FormatOf(target);
  // Equal formats meet on the diagonal, where the entries are copies.
  return from && to ? kPixelConverterTable[*from][*to] : nullptr;
}

RowConverter FindR210Converter(FourCC target) {
  // Its pixels are as large as RGB32's.
  switch (target) {
    case kRGB32:
    case kARGB32: return R210ToRgb32;
    case kUYVY: return Composite<kRgb32Index, R210ToRgb32, Primitive<Bgra, Uyvy>, kUyvyIndex>;
    case kHDYC: return Composite<kRgb32Index, R210ToRgb32, Rgb32ToHdyc, kHdycIndex>;
    default: return nullptr;
  }
}

void RowCopy(ConstPlane source, Plane target, Size size) {
  if (Check(source, size, 1) != Status::Ok || Check(target, size, 1) != Status::Ok) return;
  // Each streamed copy ends in a fence, so rows without padding go as one.
  if (source.step == size.width && target.step == size.width) {
    // The product is formed in size_t, so that the bytes of a large image do not overflow an int.
    return FastCopyAligned(target.data, source.data, size_t(size.width) * size.height);
  }
  // Padded rows go one at a time, which leaves the padding of the target untouched.
  for (int y = 0; y < size.height; ++y) FastCopyAligned(target.Row(y), source.Row(y), size.width);
}

// Also serves between UYVY and HDYC, whose bytes lie alike. The samples are not converted from one
// matrix to the other.
Status CopyRows16(ConstPlane source, Plane target, Size size) {
  return CopyRows(source, target, size, 2);
}

Status CopyRows24(ConstPlane source, Plane target, Size size) {
  return CopyRows(source, target, size, 3);
}

Status CopyRows32(ConstPlane source, Plane target, Size size) {
  return CopyRows(source, target, size, 4);
}

}  // namespace zd
