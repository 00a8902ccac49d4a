/*
 * Takes a conversion from raw buffers or attached images down to one eye at a time. The Convert
 * overloads record whether both sides are interlaced, and ConvertEyes splits stereo work and turns
 * exceptions into error codes. ConvertEye computes the rectangles and tries a plain pixel
 * conversion when sizes and fields allow, before it falls back to ConvertScaled, which picks one
 * of two scalers. ConvertBuffer skips these steps and converts directly.
 */
#include "media/video/converter_context.h"

#include "media/video/active_lines.h"
#include "media/video/fill.h"
#include "media/video/geometry.h"
#include "media/video/pixel_conversion.h"

namespace zd {
namespace {

HRESULT AttachTargets(const TargetBuffers& buffers, const VideoProps& props,
                      TargetImages& targets) {
  const std::array addresses = {buffers.frame, buffers.firstField, buffers.secondField};
  RETURN_HR_IF(E_POINTER, addresses == decltype(addresses){});
  for (size_t i = 0; i < addresses.size(); ++i) {
    if (addresses[i]) RETURN_IF_FAILED(targets.All()[i]->emplace().Attach(addresses[i], props));
  }
  return S_OK;
}

// The 480-line and 486-line rasters share their bottom lines, and are never scaled to each other.
void AlignNtscLines(ConstImage& source, TargetImages& targets) {
  if (!IsNtscFormat(source.props.format) || !IsNtscFormat(targets.Any().props.format)) return;
  // From 486 to 480 lines the source loses its top six rows; from 480 to 486 the target's top six
  // turn black.
  const int rows = std::min(source.picture.size.height, targets.Any().picture.size.height);
  source = source.BottomRows(rows);
  for (std::optional<Image>* target : targets.All()) {
    if (*target) BlankAbove(**target, rows);
  }
}

bool NeedsNoScaling(const ConstImage& source, const TargetImages& targets, const RectPair& rects) {
  if (targets.HasFields() || rects.source.Size() != rects.target.Size()) return false;
  // An interlaced source for a progressive frame goes to the scalers even at equal size, as does a
  // job with field targets.
  return source.FieldOrder() == 0 || targets.frame->FieldOrder() != 0;
}

bool CanScale(FourCC source, FourCC target) {
  const auto scalable = [](FourCC code) { return PackingOf(code) || IsPlanar420(code); };
  // RGB8 pairs only with itself, and v210 is accepted as a source alone because ConvertScaled
  // unpacks it first.
  if (source == kRGB8) return target == kRGB8;
  return (source == kV210 || scalable(source)) && scalable(target);
}

}  // namespace

HRESULT ConverterContext::Convert(const void* source, const TargetBuffers& targets,
                                  const VideoProps& sourceProps, const VideoProps& targetProps,
                                  ScalingMethod method, Eye eye) {
  ConstImage from;
  TargetImages to;
  RETURN_IF_FAILED(from.Attach(source, sourceProps));
  RETURN_IF_FAILED(AttachTargets(targets, targetProps, to));
  // Judged from the caller's props; the overload for images asks their field order instead.
  const bool bothInterlaced = FormatScanSign(sourceProps) != 0 && FormatScanSign(targetProps) != 0;
  return ConvertEyes(from, to, {method, bothInterlaced}, eye);
}

HRESULT ConverterContext::Convert(const ConstImage& source, const TargetImages& targets,
                                  ScalingMethod method) {
  RETURN_HR_IF(E_POINTER, !targets.frame && !targets.HasFields());
  const bool bothInterlaced = source.FieldOrder() != 0 && targets.Any().FieldOrder() != 0;
  return ConvertEyes(source, targets, {method, bothInterlaced}, Eye::Both);
}

HRESULT ConverterContext::ConvertBuffer(const void* source, void* target,
                                        const VideoProps& sourceProps,
                                        const VideoProps& targetProps) {
  ConstImage from;
  Image to;
  RETURN_IF_FAILED(from.Attach(source, sourceProps));
  RETURN_IF_FAILED(to.Attach(target, targetProps));
  return ConvertPixelFormat(pool_, from, to);
}

HRESULT ConverterContext::ConvertEyes(const ConstImage& source, const TargetImages& targets,
                                      Request request, Eye eye) try {
  // Only a stereo target asked for both eyes needs two passes, and the second is not tried after a
  // failure in the first.
  if (eye != Eye::Both || !targets.Any().IsStereo()) {
    return ConvertEye(source, targets, request, eye);
  }
  RETURN_IF_FAILED(ConvertEye(source, targets, request, Eye::First));
  return ConvertEye(source, targets, request, Eye::Second);
} catch (const std::bad_alloc&) {
  return E_OUTOFMEMORY;
} catch (...) {
  return kErrorConversionThrew;
}

// The images come by value because selecting an eye and trimming lines narrow them, and the second
// eye must start from the whole picture again.
HRESULT ConverterContext::ConvertEye(ConstImage source, TargetImages targets, Request request,
                                     Eye eye) {
  RETURN_IF_FAILED(source.SelectEye(eye));
  for (std::optional<Image>* target : targets.All()) {
    if (*target) RETURN_IF_FAILED((*target)->SelectEye(eye));
  }
  AlignNtscLines(source, targets);

  const RectPair rects = ComputeTargetRects(source.props, targets.Any().props);
  RETURN_HR_IF(E_INVALIDARG, rects.IsEmpty());
  // The scalers know more formats than the table of row converters does.
  RETURN_HR_IF(S_OK, NeedsNoScaling(source, targets, rects) &&
                         SUCCEEDED(ConvertUnscaled(source, *targets.frame, rects)));
  // Also reached when the unscaled try failed; its error is dropped and the scalers' result
  // counts.
  return ConvertScaled(source, targets, rects, request);
}

HRESULT ConverterContext::ConvertUnscaled(const ConstImage& source, const Image& target,
                                          const RectPair& rects) {
  RETURN_IF_FAILED(
      ConvertPixelFormat(pool_, source.SubPicture(rects.source), target.SubPicture(rects.target)));
  // Last, because v210 is written in whole groups, which may reach into the bars.
  FillAround(target.picture, rects.target, kOpaqueBlack);
  return S_OK;
}

HRESULT ConverterContext::ConvertScaled(const ConstImage& source, const TargetImages& targets,
                                        RectPair rects, Request request) {
  const Picture& target = targets.Any().picture;
  RETURN_HR_IF(kErrorNoConverter, !CanScale(source.picture.fourcc, target.fourcc));

  const imaging::Interpolation interpolation = request.method.interpolation;
  // Without an explicit request, only a reduction in height between interlaced pictures, such as
  // 1080 rows to 576, is done by field. The test for methods above Cubic relies on the order of
  // the enumerators.
  const bool fieldAware =
      request.method.fieldAware ||
      (request.bothInterlaced && interpolation > imaging::Interpolation::Cubic &&
       target.size.height < source.picture.size.height);
  if (fieldAware) rects = ComputeScaleRects(rects, source.picture.fourcc, target.fourcc);
  // Checked again, as the new rectangles may have come out empty.
  RETURN_HR_IF(E_INVALIDARG, rects.IsEmpty());

  ScaleJob job = {source.picture.Crop(rects.source), source.FieldOrder(), targets, rects.target,
                  interpolation};
  // Comes after the crop, so only the needed part is unpacked. The scratch picture is a member, so
  // its memory outlives the job that points to it.
  if (job.source.fourcc == kV210) {
    const Picture unpacked = unpackedV210_.ShapeLike(job.source, kUYVY);
    RETURN_IF_FAILED(ConvertPixelFormat(pool_, job.source, unpacked));
    job.source = unpacked;
  }
  return fieldAware ? fieldAware_.ConvertFieldAware(job) : frameWise_.ConvertFrameWise(job);
}

}  // namespace zd
