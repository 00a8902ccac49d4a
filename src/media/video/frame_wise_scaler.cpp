/*
 * Resizes a picture plane by plane, either whole or as separate fields, and paints black bars
 * around the result. ConvertFrameWise decides which targets get which field, and ScaleInto does
 * one target: it goes through working formats that both sides can be resized in, then fills the
 * bars. ResizeFields splits the working pictures by field mode and ResizePlanes picks the
 * interpolation for luma and chroma.
 */
#include "media/video/frame_wise_scaler.h"

#include "media/video/fill.h"

#include <algorithm>

namespace zd {
namespace {

using imaging::Interpolation;

// Between two RGB formats the work is done in RGB, with four bytes if either side has them.
// Otherwise it is done in planes, with each side's own chroma resolution.
WorkingFormat WorkingFormatOf(FourCC own, FourCC other) {
  // From RGB24 to RGB32 both calls, with the arguments exchanged, give RGB32. The two sides thus
  // get matching planes, which ResizePlanes relies on.
  if (IsRGB(own) && IsRGB(other)) return {own == kRGB24 ? other : own};
  return {IsPlanar420(own) ? kI420 : kI422};
}

Interpolation LumaInterpolation(Interpolation asked, const ConstPicture& source,
                                const Picture& target) {
  // Relies on the order of the enumerators: whatever lies between Cubic and Area is lowered to
  // Cubic.
  if (asked > Interpolation::Cubic && asked < Interpolation::Area) return Interpolation::Cubic;
  const bool enlarges =
      target.size.width > source.size.width || target.size.height > source.size.height;
  // Growth in one direction is enough to replace Area. A 1920x1080 interlaced source going to
  // 1280x720 is resized from a field of 540 rows, so its height grows and Cubic is used.
  const bool areaEnlarges = asked == Interpolation::Area && enlarges && source.fourcc != kRGB8;
  return areaEnlarges ? Interpolation::Cubic : asked;
}

}  // namespace

HRESULT FrameWiseScaler::ConvertFrameWise(const ScaleJob& job) {
  const auto& [frame, firstField, secondField] = job.targets;
  if (frame && (job.sourceOrder == 0 || job.source.fourcc == kRGB8)) {
    return ScaleInto(*frame, job, FieldMode::Progressive);
  }

  const bool upperFirst = job.sourceOrder > 0;
  const FieldMode first = upperFirst ? FieldMode::UpperField : FieldMode::LowerField;
  const FieldMode second = upperFirst ? FieldMode::LowerField : FieldMode::UpperField;
  // An interlaced frame gets both fields in rows of their own parity, and the shift then
  // reconciles the field orders. Control goes on to the field targets, which may be wanted as
  // well.
  if (frame && frame->FieldOrder() != 0) {
    RETURN_IF_FAILED(ScaleInto(*frame, job, FieldMode::BothFields));
    ShiftRows(frame->picture, FieldOrderShift(job.sourceOrder, frame->props));
  } else if (!job.targets.HasFields()) {
    // With no field targets a progressive frame is made from the field that comes first in time.
    // This relies on a job having at least one target.
    return ScaleInto(*frame, job, first);
  }
  // The targets are in order of time, not parity: for a source with the upper field first,
  // firstField gets the upper rows.
  if (firstField) RETURN_IF_FAILED(ScaleInto(*firstField, job, first));
  return secondField ? ScaleInto(*secondField, job, second) : S_OK;
}

HRESULT FrameWiseScaler::ScaleInto(const Image& target, const ScaleJob& job, FieldMode mode) {
  const FourCC from = job.source.fourcc;
  const FourCC to = target.picture.fourcc;
  RETURN_IF_FAILED(images_.Through(job.source, WorkingFormatOf(from, to),
                                   target.picture.Crop(job.targetRect), WorkingFormatOf(to, from),
                                   [&](const ConstPicture& source, const Picture& scaled) {
                                     return ResizeFields(source, scaled, mode, job.interpolation);
                                   }));
  // A picture without alpha is opaque, and so are its bars.
  FillAround(target.picture, job.targetRect, IsRGB(from) ? kClearBlack : kOpaqueBlack);
  return S_OK;
}

HRESULT FrameWiseScaler::ResizeFields(const ConstPicture& source, const Picture& target,
                                      FieldMode mode, Interpolation interpolation) {
  switch (mode) {
    case FieldMode::Progressive: return ResizePlanes(source, target, interpolation);
    case FieldMode::UpperField: return ResizePlanes(source.Field(0), target, interpolation);
    case FieldMode::LowerField: return ResizePlanes(source.Field(1), target, interpolation);
    default:
      RETURN_IF_FAILED(ResizePlanes(source.Field(0), target.Field(0), interpolation));
      return ResizePlanes(source.Field(1), target.Field(1), interpolation);
  }
}

HRESULT FrameWiseScaler::ResizePlanes(const ConstPicture& source, const Picture& target,
                                      Interpolation interpolation) {
  const Interpolation luma = LumaInterpolation(interpolation, source, target);
  // Chroma is capped at Linear, while a simpler method that was asked for is kept.
  const Interpolation chroma = std::min(interpolation, Interpolation::Linear);
  // One index serves both pictures, so their working formats must have the same planes; the sizes
  // may differ, as between 4:2:0 and 4:2:2 chroma.
  for (size_t role = 0; role < target.planeCount; ++role) {
    RETURN_IF_FAILED(
        planes_.ResizePlane(source.planes[role], target.planes[role], role == 0 ? luma : chroma));
  }
  return S_OK;
}

}  // namespace zd
