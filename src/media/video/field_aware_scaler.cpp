/*
 * Scales a picture into up to three targets while keeping the fields of interlaced material apart.
 * ConvertFieldAware gives each target a field mode and runs ConvertSlices, or copies the previous
 * result when the mode repeats. ConvertSlices leaves same-size work on whole frames to
 * ConvertRegion and sends the rest through working images in a common format, where ScalePlanes
 * takes one plane at a time.
 */
#include "media/video/field_aware_scaler.h"

#include "media/video/fill.h"

namespace zd {
namespace {

using imaging::Interpolation;

double VerticalStrength(Interpolation interpolation) {
  switch (interpolation) {
    case Interpolation::Nearest: return -1.0;
    case Interpolation::Linear: return 0.5;
    case Interpolation::Cubic: return 0.75;
    case Interpolation::CubicSoft: return 0.8;
    case Interpolation::CubicCrisp: return 0.85;
    case Interpolation::CubicSharp: return 0.9;
    default: return 1.0;
  }
}

ScaleParams ParamsFor(const ScaleJob& job, FieldMode mode) {
  const bool widens = job.targetRect.Size().width > job.source.size.width;
  const bool areaWidens = job.interpolation == Interpolation::Area && widens;
  // Area gives way to CubicSoft when the width grows, yet the strength still follows the requested
  // Area and is 1.0, not 0.8.
  return {.interpolation = areaWidens ? Interpolation::CubicSoft : job.interpolation,
          .strength = VerticalStrength(job.interpolation),
          .mode = mode,
          .shift = FieldOrderShift(job.sourceOrder, job.targets.Any().props)};
}

// The rows of the source's first (0) or second (1) field in time.
FieldMode ModeForField(int sourceOrder, int index) {
  if (sourceOrder == 0) return FieldMode::Progressive;
  return FieldParity(sourceOrder, index) == 0 ? FieldMode::UpperField : FieldMode::LowerField;
}

// Both fields are kept only between two interlaced pictures. A progressive target takes an
// interlaced source's first field alone, which avoids mixing two moments.
FieldMode ModeForFrame(int sourceOrder, int targetOrder) {
  return sourceOrder != 0 && targetOrder != 0 ? FieldMode::BothFields
                                              : ModeForField(sourceOrder, 0);
}

// The checks rank RGB before planar, and the target's RGB before the source's. UYVY to UYVY thus
// works in UYVY at equal width, but in I422 from 720 to 1920 columns.
FourCC WorkingCode(const ConstPicture& source, const Picture& target) {
  if (IsRGB(target.fourcc)) return target.fourcc;
  if (IsRGB(source.fourcc)) return source.fourcc;
  if (IsPlanar(source.fourcc) || IsPlanar(target.fourcc)) return kI420;
  // Packed rows can be mixed as they are, but not made wider.
  return source.size.width == target.size.width ? source.fourcc : kI422;
}

WorkingFormat WorkingFormatOf(FourCC own, FourCC working, FieldMode mode) {
  const bool byField = mode != FieldMode::Progressive && FourCCEquivalent(own, kUYVY);
  return {working, byField ? ChromaSiting::Field : ChromaSiting::Frame};
}

}  // namespace

HRESULT FieldAwareScaler::ConvertFieldAware(const ScaleJob& job) {
  const TargetImages& targets = job.targets;
  RETURN_HR_IF(kErrorNoConverter,
               job.source.fourcc == kNV12 || targets.Any().picture.fourcc == kNV12);

  const std::pair<const std::optional<Image>&, FieldMode> passes[] = {
      {targets.frame, ModeForFrame(job.sourceOrder, targets.Any().FieldOrder())},
      {targets.firstField, ModeForField(job.sourceOrder, 0)},
      {targets.secondField, ModeForField(job.sourceOrder, 1)}};

  const Picture* previous = nullptr;
  std::optional<FieldMode> previousMode;
  for (const auto& [target, mode] : passes) {
    if (!target) continue;
    const Picture& picture = target->picture;
    // An interlaced source with a progressive frame target gives that frame and the first field
    // the same mode, so the field is copied, bars included. Only the last converted mode is
    // remembered.
    if (mode == previousMode) {
      CopyPicture(*previous, picture);
      continue;
    }
    RETURN_IF_FAILED(ConvertSlices(job.source, picture.Crop(job.targetRect), ParamsFor(job, mode)));
    FillAround(picture, job.targetRect, kClearBlack);
    previous = &picture;
    previousMode = mode;
  }
  return S_OK;
}

HRESULT FieldAwareScaler::ConvertSlices(const ConstPicture& source, const Picture& target,
                                        const ScaleParams& params) {
  const bool usesAllRows =
      params.mode == FieldMode::Progressive || params.mode == FieldMode::BothFields;
  // Taking one field of an equally large picture still has to scale, since it supplies only half
  // the rows.
  if (source.size == target.size && usesAllRows && params.shift == RowShift::None) {
    return ConvertRegion(pool_, source, target);
  }

  const FourCC working = WorkingCode(source, target);
  return images_.Through(
      source, WorkingFormatOf(source.fourcc, working, params.mode), target,
      WorkingFormatOf(target.fourcc, working, params.mode),
      [&](const ConstPicture& from, const Picture& to) { return ScalePlanes(from, to, params); });
}

HRESULT FieldAwareScaler::ScalePlanes(const ConstPicture& source, const Picture& target,
                                      ScaleParams params) {
  RETURN_IF_FAILED(planes_.ScalePlane(source.planes[0], target.planes[0], params));
  // The planes after the first get half the strength: 0.375 instead of 0.75 for Cubic. The
  // parameters are a copy, so the halving does not reach the next target.
  params.strength /= 2;
  for (size_t chroma = 1; chroma < target.planeCount; ++chroma) {
    RETURN_IF_FAILED(planes_.ScalePlane(source.planes[chroma], target.planes[chroma], params));
  }
  return S_OK;
}

}  // namespace zd
