/*
 * Converts pixels between packed formats, in bands of rows, over the area that two pictures share.
 * A row converter goes straight from source to target unless the source is YVYU or a v210 view
 * starts inside a group; then pieces of each row pass through a small UYVY buffer. The overload
 * for images and JoinFieldPair only choose which rows go where and leave the pixels to the
 * overload for pictures.
 */
#include "media/video/pixel_conversion.h"

#include "media/video/kernels/row_converters.h"
#include "media/video/kernels/v210.h"
#include "media/video/results.h"
#include "platform/imaging/convert.h"

#include <algorithm>

namespace zd {
namespace {

using imaging::Packing;
using imaging::Status;

constexpr int kUyvyPixelBytes = 2;

// YVYU borrows the entries of UYVY, so whoever runs the converter has to reorder the bytes as
// well.
FourCC TableCode(FourCC code) { return code == kYVYU ? kUYVY : code; }

RowConverter FindConverter(FourCC source, FourCC target) {
  if (source == kR210 && target == kR210) return CopyRows32;
  return FindPixelConverter(TableCode(source), TableCode(target));
}

// The table's converters take no YVYU, and v210 only from the start of a group.
bool NeedsDetour(const ConstPicture& source, const Picture& target) {
  return source.fourcc == kYVYU || source.lead > 0 || target.lead > 0;
}

Status ConvertDirectly(RowConverter convert, imaging::ConstPlane source, const Picture& target,
                       imaging::Size size) {
  const imaging::Plane rows = target.planes[0].rows;
  RETURN_IF_BAD_STATUS(convert(source, rows, size));
  // The converter was looked up for UYVY, so a YVYU target holds UYVY at this point and is
  // reordered in place.
  if (target.fourcc != kYVYU) return Status::Ok;
  return imaging::Convert(rows, Packing::Uyvy, rows, Packing::Yvyu, size);
}

// Holds a piece of one row as UYVY, with room before it for the rest of a v210 group.
class UyvyDetour {
 public:
  // 1920 is a multiple of a group's six pixels, so every piece of a row has the same lead as the
  // first.
  static constexpr int kPixels = 320 * kV210GroupPixels;

  // Reading starts at the group, lead pixels before the piece, so that the piece itself lands at
  // byte 12 whatever the lead: with a lead of 2, writing starts at byte 8 and four bytes go to the
  // pixels before it.
  Status Read(const ConstPicture& piece) {
    const imaging::ConstPlane row = piece.planes[0].rows;
    const imaging::Size size = {piece.lead + piece.size.width, 1};
    if (piece.fourcc == kYVYU) {
      return imaging::Convert(row, Packing::Yvyu, From(0), Packing::Uyvy, size);
    }
    return FindConverter(piece.fourcc, kUYVY)(row, From(piece.lead), size);
  }

  Status Write(const Picture& piece) {
    // The converter rewrites the whole first group, so the target's own pixels left of the piece
    // are fetched first. They replace what the source left there, which is why Write must follow
    // Read.
    if (piece.lead > 0) {
      RETURN_IF_BAD_STATUS(V210ToUyvy(piece.planes[0].rows, From(piece.lead), {piece.lead, 1}));
    }
    return ConvertDirectly(FindConverter(kUYVY, piece.fourcc), From(piece.lead), piece,
                           {piece.lead + piece.size.width, 1});
  }

 private:
  imaging::Plane From(int lead) {
    return {&bytes_[(kV210GroupPixels - lead) * kUyvyPixelBytes], sizeof bytes_};
  }

  uint8_t bytes_[(kV210GroupPixels + kPixels) * kUyvyPixelBytes];
};

Status ConvertThroughUyvy(const ConstPicture& source, const Picture& target) {
  if (IsRGB(source.fourcc)) return Status::NotSupported;
  UyvyDetour detour;
  for (int y = 0; y < target.size.height; ++y) {
    for (int x = 0; x < target.size.width; x += UyvyDetour::kPixels) {
      const Rect piece = {x, y, std::min(x + UyvyDetour::kPixels, target.size.width), y + 1};
      RETURN_IF_BAD_STATUS(detour.Read(source.Crop(piece)));
      RETURN_IF_BAD_STATUS(detour.Write(target.Crop(piece)));
    }
  }
  return Status::Ok;
}

Rect CommonRect(const ConstPicture& a, const ConstPicture& b) {
  return {0, 0, std::min(a.size.width, b.size.width), std::min(a.size.height, b.size.height)};
}

}  // namespace

HRESULT ConvertPixelFormat(WorkerPool& pool, const ConstPicture& source, const Picture& target) {
  // Even a pair that takes the detour must have a converter here, so an unknown pair fails before
  // anything is written.
  const RowConverter convert = FindConverter(source.fourcc, target.fourcc);
  RETURN_HR_IF_NULL(kErrorNoConverter, convert);
  const Rect common = CommonRect(source, target);
  RETURN_HR_IF(E_INVALIDARG, common.IsEmpty());

  const auto convertBand = [&](int top, int bottom) {
    // Cutting from column 0 keeps each picture's lead, so all bands take the same path.
    const ConstPicture from = source.Crop({0, top, common.right, bottom});
    const Picture to = target.Crop({0, top, common.right, bottom});
    return ResultOf(NeedsDetour(from, to)
                        ? ConvertThroughUyvy(from, to)
                        : ConvertDirectly(convert, from.planes[0].rows, to, to.size));
  };
  // A copy is bound by the memory, not the processor, and is not worth waking the workers.
  if (FourCCEquivalent(source.fourcc, target.fourcc)) return convertBand(0, common.bottom);
  return pool.RunBands(common.bottom, convertBand);
}

HRESULT ConvertPixelFormat(WorkerPool& pool, const ConstImage& source, const Image& target) {
  const Rect common = CommonRect(source.picture, target.picture);
  const RowShift scaledShift = FieldOrderShift(source.FieldOrder(), target.props);
  const int rows = common.bottom;
  // A single row has no neighbour to repeat, so it is converted without the move.
  if (scaledShift == RowShift::None || rows < 2) {
    return ConvertPixelFormat(pool, source.picture, target.picture);
  }

  // The row that the move leaves open repeats its neighbour.
  const Picture to = target.picture.Crop(common);
  if (scaledShift == RowShift::Down) {
    RETURN_IF_FAILED(ConvertPixelFormat(pool, source.picture.Rows(1, rows), to));
    // The repeated row is read from the target, so the conversion has to come first; of 480 rows,
    // row 478 fills row 479.
    CopyPicture(to.Rows(rows - 2, rows - 1), to.Rows(rows - 1, rows));
  } else {
    RETURN_IF_FAILED(ConvertPixelFormat(pool, source.picture, to.Rows(1, rows)));
    CopyPicture(to.Rows(1, 2), to.Rows(0, 1));
  }
  return S_OK;
}

HRESULT JoinFieldPair(WorkerPool& pool, const ConstPicture& first, const ConstPicture& second,
                      const Image& target) {
  // A bottom-up picture counts its fields from its last row.
  const int firstParity = IsBottomUp(target.props) != (target.FieldOrder() < 0) ? 1 : 0;
  // Each frame supplies the rows of one parity, at the positions they already have. With a
  // top-down target and a negative field order, first gives rows 1, 3, 5 and second gives rows 0,
  // 2, 4.
  for (const int parity : {0, 1}) {
    const ConstPicture& frame = parity == firstParity ? first : second;
    RETURN_IF_FAILED(ConvertPixelFormat(pool, frame.Field(parity), target.picture.Field(parity)));
  }
  return S_OK;
}

}  // namespace zd
