/*
 * Converts between packed and planar pictures of equal size, without scaling. ConvertRegion checks
 * the pictures and hands bands of rows to ConvertBand, which takes the first branch that fits the
 * two formats. A chroma row that no pair of luma rows makes is filled in once the bands are done.
 */
#include "media/video/region_conversion.h"

#include "foundation/pixel_format.h"
#include "media/video/results.h"
#include "platform/imaging/convert.h"
#include "platform/imaging/pixels.h"

namespace zd {
namespace {

using imaging::ChromaRows;
using imaging::Status;

constexpr int kAlphaChannel = 3;

bool IsThreePlane420(FourCC code) { return code == kI420 || code == kYV12; }

bool HasThreePlanes(FourCC code) { return code == kI422 || IsThreePlane420(code); }

// I420 and YV12 match because planes are held by role, not in memory order. RGB is kept out of the
// equivalence so that RGB32 to ARGB32 is not merely copied but gets its alpha.
bool IsSameLayout(FourCC a, FourCC b) {
  return a == b || (IsThreePlane420(a) && IsThreePlane420(b)) ||
         (!IsRGB(a) && FourCCEquivalent(a, b));
}

ChromaRows ChromaRowsOf(FourCC planar, ChromaSiting siting) {
  if (planar == kI422) return ChromaRows::Full;
  return siting == ChromaSiting::Field ? ChromaRows::HalfPerField : ChromaRows::Half;
}

Status ConvertBand(const ConstPicture& source, const Picture& target, ChromaSiting siting) {
  const auto from = PackingOf(source.fourcc);
  const auto to = PackingOf(target.fourcc);
  const imaging::ConstPlane sourceRows = source.planes[0].rows;
  const imaging::Plane targetRows = target.planes[0].rows;
  const imaging::Size size = target.size;

  // The copy is tried first and needs no Packing, so it also serves v210 to v210.
  if (IsSameLayout(source.fourcc, target.fourcc)) {
    CopyPicture(source, target);
    return Status::Ok;
  }
  if (from && to) {
    RETURN_IF_BAD_STATUS(imaging::Convert(sourceRows, *from, targetRows, *to, size));
    // The fourth byte of RGB32 is no alpha, so an ARGB32 target is made opaque afterwards.
    if (source.fourcc != kRGB32 || target.fourcc != kARGB32) return Status::Ok;
    return imaging::SetChannel4Ch(targetRows, size, kAlphaChannel, imaging::kOpaque);
  }
  if (from && HasThreePlanes(target.fourcc)) {
    return imaging::PackedToPlanar(sourceRows, *from, target.Yuv(),
                                   ChromaRowsOf(target.fourcc, siting), size);
  }
  if (to && HasThreePlanes(source.fourcc)) {
    return imaging::PlanarToPacked(source.Yuv(), ChromaRowsOf(source.fourcc, siting), targetRows,
                                   *to, size);
  }
  if (source.fourcc == kNV12 && IsThreePlane420(target.fourcc)) {
    return imaging::Nv12ToI420(sourceRows, source.planes[1].rows, target.Yuv(), size);
  }
  if (target.fourcc == kNV12 && IsThreePlane420(source.fourcc)) {
    return imaging::I420ToNv12(source.Yuv(), targetRows, target.planes[1].rows, size);
  }
  return Status::NotSupported;
}

// A field of 4:2:0 with an odd number of rows can have a chroma row that no pair of them makes.
void RepeatChromaIntoSpareRow(const Picture& target) {
  // Five luma rows make two chroma rows; if the plane has a third, it repeats the second. Without
  // a spare row the target crop is empty and nothing is copied.
  const int made = target.size.height / 2;
  if (!IsPlanar420(target.fourcc) || made == 0) return;
  for (const PlaneView& chroma : target.Planes().subspan(1)) {
    const auto [width, rows] = chroma.size;
    CopyPlane(chroma.Crop({0, made - 1, width, made}), chroma.Crop({0, made, width, rows}));
  }
}

}  // namespace

HRESULT ConvertRegion(WorkerPool& pool, const ConstPicture& source, const Picture& target,
                      ChromaSiting siting) {
  // A 4:2:0 picture one pixel wide has empty chroma planes and is refused as well.
  RETURN_HR_IF(E_INVALIDARG,
               source.size != target.size || source.HasEmptyPlane() || target.HasEmptyPlane());
  RETURN_IF_FAILED(pool.RunBands(target.size.height, [&](int top, int bottom) {
    const Status status = ConvertBand(source.Rows(top, bottom), target.Rows(top, bottom), siting);
    // NotSupported becomes the error that ConvertPixelFormat gives for an unknown pair; other
    // statuses keep their value.
    return status == Status::NotSupported ? kErrorNoConverter : static_cast<HRESULT>(status);
  }));
  // This reads the last chroma row that was made, so all bands have to be finished.
  RepeatChromaIntoSpareRow(target);
  return S_OK;
}

bool WorkingImages::HasLayout(FourCC code, FourCC working) { return IsSameLayout(code, working); }

}  // namespace zd
