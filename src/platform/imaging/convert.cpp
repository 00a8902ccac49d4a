/*
 * Converts pictures row by row, handing the byte work to the kernel table that BestConvertKernels
 * supplies. The plane checks come before any row is touched, and each row is then cut into whole
 * pairs, because a pair is the smallest unit that carries both chroma samples. Packed conversions
 * involving 4:2:2 run through PairConverter. Planar ones split or merge pairs directly and take
 * RGB through a UYVY run on the stack. Odd columns and rows are completed from their neighbours
 * before a kernel sees them.
 */
#include "platform/imaging/convert.h"

#include "platform/imaging/kernels.h"

#include <algorithm>
#include <cstring>

namespace zd::imaging {
namespace {

// Conversions in two steps pass through the stack in runs that stay in the first-level cache.
constexpr int kRunPairs = 512;
constexpr int kBgraPairBytes = 8;

using Pair = std::array<uint8_t, kBgraPairBytes>;

constexpr int PairBytes(Packing packing) { return 2 * PixelBytes(packing); }

template <class Step>
void InRuns(int pairs, Step step) {
  for (int first = 0; first < pairs; first += kRunPairs) {
    step(first, std::min(kRunPairs, pairs - first));
  }
}

// Converts rows between two packings, of which at least one is 4:2:2.
class PairConverter {
 public:
  // The matrix is held by reference, so it must outlive the converter; the default is a constant
  // and does.
  PairConverter(Packing from, Packing to, const ColourMatrix& matrix = kBt601)
      : from_(from), to_(to), matrix_(matrix) {}

  // The order of the cases matters: Bgra has direct kernels on either side, so the third case is
  // left with Bgr against 4:2:2. What remains is 4:2:2 on both sides, where bytes only change
  // places and the matrix plays no part.
  void Pairs(const uint8_t* source, uint8_t* target, int pairs) const {
    if (from_ == Packing::Bgra) {
      kernels_.bgraToPairs(source, target, to_, pairs, matrix_.toYuv);
    } else if (to_ == Packing::Bgra) {
      kernels_.pairsToBgra(source, from_, target, pairs, matrix_.toRgb);
    } else if (IsRgb(from_) || IsRgb(to_)) {
      InRuns(pairs, [&](int first, int count) {
        ThroughBgra(source + first * PairBytes(from_), target + first * PairBytes(to_), count);
      });
    } else {
      kernels_.reorder(source, target, pairs, Reordering(from_, to_));
    }
  }

  // The last pixel of an odd width, converted as the first of a pair.
  Pair LonePixel(const uint8_t* row, int width) const {
    // Eight bytes hold a pair in the widest packing. The wanted pixel comes first, so callers copy
    // only its leading bytes and ignore the rest.
    Pair converted;
    Pairs(CompletePair(row, width).data(), converted.data(), 1);
    return converted;
  }

  void Row(const uint8_t* source, uint8_t* target, int width) const {
    if (width % 2) {
      // First, because it looks at the pair before it and the row may be converted in place.
      const int bytes = PixelBytes(to_);
      std::memcpy(target + (width - 1) * bytes, LonePixel(source, width).data(), bytes);
    }
    // Leaves an odd tail alone: at width 5 this covers pixels 0 to 3, and pixel 4 was written
    // above.
    Pairs(source, target, width / 2);
  }

 private:
  void ThroughBgra(const uint8_t* source, uint8_t* target, int pairs) const {
    // Room for one run of 4096 bytes, so pairs must not exceed kRunPairs; InRuns sees to that.
    alignas(32) uint8_t bgra[kRunPairs * kBgraPairBytes];
    if (from_ == Packing::Bgr) {
      kernels_.bgrToBgra(source, bgra, 2 * pairs);
      kernels_.bgraToPairs(bgra, target, to_, pairs, matrix_.toYuv);
    } else {
      kernels_.pairsToBgra(source, from_, bgra, pairs, matrix_.toRgb);
      kernels_.bgraToBgr(bgra, target, 2 * pairs);
    }
  }

  // An RGB pixel is doubled, so that the averaged chroma is its own. A 4:2:2 pixel holds just one
  // chroma sample and takes the other from the pixel before it. In UYVY at width 5, bytes 8 and 9
  // are Cb and Y, and bytes 6 and 7 supply the Cr, in the position where a pair expects it.
  Pair CompletePair(const uint8_t* row, int width) const {
    const int bytes = PixelBytes(from_);
    const uint8_t* last = row + (width - 1) * bytes;
    Pair pair;
    // Shows through only for a 4:2:2 row of width 1, whose missing chroma sample then counts as
    // neutral.
    pair.fill(kNeutralChroma);
    std::memcpy(pair.data(), last, bytes);
    if (IsRgb(from_)) {
      std::memcpy(pair.data() + bytes, last, bytes);
    } else if (width > 1) {
      std::memcpy(pair.data() + bytes, last - bytes, bytes);
    }
    return pair;
  }

  const ConvertKernels& kernels_ = BestConvertKernels();
  Packing from_;
  Packing to_;
  const ColourMatrix& matrix_;
};

int ChromaHeight(ChromaRows rows, int height) {
  return rows == ChromaRows::Full ? height : height / 2;
}

// The chroma row of picture row y. The last rows of a 4:2:0 picture may get one beyond the planes.
int ChromaRowOf(ChromaRows rows, int y) {
  switch (rows) {
    case ChromaRows::Half: return y / 2;
    // Rows 0 to 7 map to chroma rows 0, 1, 0, 1, 2, 3, 2, 3, so even and odd chroma rows belong to
    // different fields.
    case ChromaRows::HalfPerField: return y / 4 * 2 + y % 2;
    default: return y;
  }
}

bool IsFirstOfItsChromaRow(ChromaRows rows, int y) {
  switch (rows) {
    case ChromaRows::Half: return y % 2 == 0;
    case ChromaRows::HalfPerField: return y % 4 < 2;
    default: return true;
  }
}

// For a row without chroma of its own, the last one of the same field. Negative when there is none.
int ChromaRowToRead(ChromaRows rows, int y, int chromaHeight) {
  const int own = ChromaRowOf(rows, y);
  if (own < chromaHeight) return own;
  // With fields and a height of 6 there are 3 chroma rows. Picture row 5 would own row 3 and reads
  // row 1 instead, the last of its field. At height 2, row 1 has no earlier row in its field and
  // shares row 0. A height of 1 gives -1.
  return rows == ChromaRows::HalfPerField && own >= 2 ? own - 2 : chromaHeight - 1;
}

Status CheckPlanes(const ConstYuvPlanes& planes, ChromaRows rows, Size size) {
  RETURN_IF_BAD_STATUS(Check(planes.y, size, 1));
  const Size chroma = {size.width / 2, ChromaHeight(rows, size.height)};
  // A picture without chroma samples passes whatever its chroma planes hold, so nothing may read
  // them later.
  if (chroma.width == 0 || chroma.height == 0) return Status::Ok;
  RETURN_IF_BAD_STATUS(Check(planes.cb, chroma, 1));
  return Check(planes.cr, chroma, 1);
}

// Store writes the first row's chroma to the planes, Average blends a second row into what Store
// left there, and Drop converts chroma but discards it.
enum class ChromaUse { Store, Average, Drop };

void UnpackRow(const uint8_t* source, Packing from, YuvRow target, ChromaUse use, int width) {
  const ConvertKernels& kernels = BestConvertKernels();
  const PairConverter toUyvy(from, Packing::Uyvy);
  InRuns(width / 2, [&](int first, int count) {
    alignas(32) uint8_t uyvy[kRunPairs * kPairBytes], cb[kRunPairs], cr[kRunPairs];
    const uint8_t* pairs = source + first * PairBytes(from);
    if (IsRgb(from)) {
      toUyvy.Pairs(pairs, uyvy, count);
      pairs = uyvy;
    }
    // Only Store lets the kernel write into the chroma planes. Otherwise chroma lands in the stack
    // buffers, so with Drop the target's chroma pointers may be unset. Luma advances by two
    // samples a pair.
    const YuvRow planes =
        use == ChromaUse::Store ? target.Skip(first) : YuvRow{target.y + 2 * first, cb, cr};
    kernels.splitPairs(pairs, IsRgb(from) ? Packing::Uyvy : from, planes, count);
    if (use == ChromaUse::Average) {
      kernels.average(target.cb + first, cb, target.cb + first, count);
      kernels.average(target.cr + first, cr, target.cr + first, count);
    }
  });
  // Only luma is kept, since the planes have no chroma column for an odd last pixel.
  if (width % 2) target.y[width - 1] = toUyvy.LonePixel(source, width)[LayoutOf(Packing::Uyvy).y0];
}

void PackPairs(ConstYuvRow source, uint8_t* target, Packing to, int pairs) {
  const ConvertKernels& kernels = BestConvertKernels();
  if (!IsRgb(to)) return kernels.mergePairs(source, target, to, pairs);
  const PairConverter fromUyvy(Packing::Uyvy, to);
  InRuns(pairs, [&](int first, int count) {
    alignas(32) uint8_t uyvy[kRunPairs * kPairBytes];
    kernels.mergePairs(source.Skip(first), uyvy, Packing::Uyvy, count);
    fromUyvy.Pairs(uyvy, target + first * PairBytes(to), count);
  });
}

// Repeats the luma to fill a pair, then keeps just the first pixel of the result.
void PackLonePixel(uint8_t luma, uint8_t cb, uint8_t cr, uint8_t* target, Packing to) {
  const uint8_t uyvy[] = {cb, luma, cr, luma};
  Pair converted;
  PairConverter(Packing::Uyvy, to).Pairs(uyvy, converted.data(), 1);
  std::memcpy(target, converted.data(), PixelBytes(to));
}

void PackRow(ConstYuvRow source, uint8_t* target, Packing to, int width) {
  const int pairs = width / 2;
  PackPairs(source, target, to, pairs);
  if (width % 2) {
    // Borrows the chroma of the last whole pair: at width 3 that is index 0. The width must be at
    // least 2, which PlanarToPacked ensures by sending narrower rows to PackGreyRow.
    PackLonePixel(source.y[width - 1], source.cb[pairs - 1], source.cr[pairs - 1],
                  target + pairs * PairBytes(to), to);
  }
}

// For pictures too small to have any chroma.
void PackGreyRow(const uint8_t* luma, uint8_t* target, Packing to, int width) {
  for (int x = 0; x < width; ++x) {
    PackLonePixel(luma[x], kNeutralChroma, kNeutralChroma, target + x * PixelBytes(to), to);
  }
}

// Serves both directions, as the planes are only examined here. One interleaved chroma pixel is
// two bytes, Cb and Cr.
Status CheckNv12(ConstPlane luma, ConstPlane chroma, const ConstYuvPlanes& i420, Size size) {
  RETURN_IF_BAD_STATUS(CheckPlanes(i420, ChromaRows::Half, size));
  RETURN_IF_BAD_STATUS(Check(luma, size, 1));
  if (size.width < 2 || size.height < 2) return Status::Ok;
  return Check(chroma, {size.width / 2, size.height / 2}, 2);
}

}  // namespace

Size JoinRows(ConstPlane source, Packing from, ConstPlane target, Packing to, Size size) {
  const int64_t width = size.width;
  // The product is taken in 64 bits and capped at 536870911 pixels, so that byte offsets into the
  // joined row fit an int even at four bytes a pixel.
  const bool joins = width % 4 == 0 && source.step == width * PixelBytes(from) &&
                     target.step == width * PixelBytes(to) &&
                     width * size.height <= INT32_MAX / PixelBytes(Packing::Bgra);
  return joins ? Size{size.width * size.height, 1} : size;
}

Status Convert(ConstPlane source, Packing from, Plane target, Packing to, Size size,
               const ColourMatrix& matrix) {
  // Must come first: PairConverter cannot handle equal RGB packings, and a copy preserves the
  // fourth byte of Bgra.
  if (from == to) return Copy(source, target, size, PixelBytes(from));
  RETURN_IF_BAD_STATUS(Check(source, size, PixelBytes(from)));
  RETURN_IF_BAD_STATUS(Check(target, size, PixelBytes(to)));

  // Only after the checks, which need the real rows. An unpadded 1920 x 1080 picture becomes one
  // row of 2073600 pixels.
  size = JoinRows(source, from, target, to, size);
  if (IsRgb(from) && IsRgb(to)) {
    const ConvertKernels& kernels = BestConvertKernels();
    const auto convert = from == Packing::Bgr ? kernels.bgrToBgra : kernels.bgraToBgr;
    for (int y = 0; y < size.height; ++y) convert(source.Row(y), target.Row(y), size.width);
  } else {
    const PairConverter converter(from, to, matrix);
    for (int y = 0; y < size.height; ++y) converter.Row(source.Row(y), target.Row(y), size.width);
  }
  return Status::Ok;
}

Status PackedToPlanar(ConstPlane source, Packing from, const YuvPlanes& target, ChromaRows rows,
                      Size size) {
  RETURN_IF_BAD_STATUS(Check(source, size, PixelBytes(from)));
  RETURN_IF_BAD_STATUS(CheckPlanes(target, rows, size));

  for (int y = 0; y < size.height; ++y) {
    const int chroma = ChromaRowOf(rows, y);
    // False for rows beyond the chroma planes: at height 5 in 4:2:0, row 4 would own chroma row 2
    // of 2, so its chroma is dropped.
    if (chroma < ChromaHeight(rows, size.height) && size.width > 1) {
      // Relies on rows being visited from the top, so that the Store of a chroma row precedes its
      // Average.
      const ChromaUse use = IsFirstOfItsChromaRow(rows, y) ? ChromaUse::Store : ChromaUse::Average;
      const YuvRow row = {target.y.Row(y), target.cb.Row(chroma), target.cr.Row(chroma)};
      UnpackRow(source.Row(y), from, row, use, size.width);
    } else {
      UnpackRow(source.Row(y), from, {target.y.Row(y)}, ChromaUse::Drop, size.width);
    }
  }
  return Status::Ok;
}

Status PlanarToPacked(const ConstYuvPlanes& source, ChromaRows rows, Plane target, Packing to,
                      Size size) {
  RETURN_IF_BAD_STATUS(CheckPlanes(source, rows, size));
  RETURN_IF_BAD_STATUS(Check(target, size, PixelBytes(to)));

  for (int y = 0; y < size.height; ++y) {
    const int chroma = ChromaRowToRead(rows, y, ChromaHeight(rows, size.height));
    if (chroma >= 0 && size.width > 1) {
      const ConstYuvRow row = {source.y.Row(y), source.cb.Row(chroma), source.cr.Row(chroma)};
      PackRow(row, target.Row(y), to, size.width);
    } else {
      PackGreyRow(source.y.Row(y), target.Row(y), to, size.width);
    }
  }
  return Status::Ok;
}

Status Nv12ToI420(ConstPlane luma, ConstPlane chroma, const YuvPlanes& target, Size size) {
  RETURN_IF_BAD_STATUS(CheckNv12(luma, chroma, target, size));
  const auto deinterleave = BestConvertKernels().deinterleave;
  for (int y = 0; y < size.height / 2; ++y) {
    deinterleave(chroma.Row(y), target.cb.Row(y), target.cr.Row(y), size.width / 2);
  }
  return Copy(luma, target.y, size, 1);
}

Status I420ToNv12(const ConstYuvPlanes& source, Plane luma, Plane chroma, Size size) {
  RETURN_IF_BAD_STATUS(CheckNv12(luma, chroma, source, size));
  const auto interleave = BestConvertKernels().interleave;
  for (int y = 0; y < size.height / 2; ++y) {
    interleave(source.cb.Row(y), source.cr.Row(y), chroma.Row(y), size.width / 2);
  }
  return Copy(source.y, luma, size, 1);
}

}  // namespace zd::imaging
