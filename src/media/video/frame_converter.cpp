/*
 * Turns a captured frame into one of a requested description, under a lock that is held from the
 * first crop to the final mirror. Convert crops and rotates, weaves in a second frame if there is
 * one, and then either relabels a picture that already fits or passes it to ConvertFrame.
 * ConvertFrame settles the scaling method and aspect mode and picks one of three routes: one
 * field, both fields separately, or the whole picture. Results are built in local pointers, so the
 * caller's pointer is set on success and otherwise left alone.
 */
#include "media/video/frame_converter.h"

#include "media/video/active_lines.h"
#include "media/video/geometry.h"
#include "media/video/pixel_conversion.h"

namespace zd {
namespace {

// The rate does not touch the pixels, and equivalent FourCCs count as equal, so a difference in
// either still allows relabelling.
bool IsSamePicture(VideoProps source, const VideoProps& target) {
  source.rate = target.rate;
  if (FourCCEquivalent(source.fourcc, target.fourcc)) source.fourcc = target.fourcc;
  return VideoPropsEqual(source, target);
}

HRESULT Relabel(IPublicFrame& source, const VideoProps& target, CopyKind kind, FramePtr& result) {
  RETURN_IF_FAILED(CreateSdkFrame(&source, result, kind));
  AVProps props = AVPropsOf(*result);
  // The stride describes the picture as it lies in memory, which a new label does not rearrange,
  // so the target's value must not replace it.
  const int32_t rowBytes = props.video.rowBytes;
  props.video = target;
  props.video.rowBytes = rowBytes;
  result->SetAVProps(&props);
  return S_OK;
}

AspectMode ChooseAspectMode(const ConstImage& source, const Image& target, bool mayCentre) {
  const AspectMode requested = RequestedAspectMode(source.props, target.props);
  if (requested != AspectMode::Auto) return requested;
  // Centring is left to pictures of different sizes but nearly the same width, either both
  // progressive or both interlaced. An explicit request from either side has already won above.
  const bool centre = mayCentre && source.picture.size != target.picture.size &&
                      AreNearlySameWidth(source.props, target.props) &&
                      (source.FieldOrder() == 0) == (target.FieldOrder() == 0);
  return centre ? AspectMode::Centre : ChooseFitOrFill(source.props, target.props);
}

}  // namespace

HRESULT MConverterRC2::Convert(IUnknown* source, const FrameConversion& conversion,
                               FramePtr& result) try {
  RETURN_HR_IF_NULL(E_POINTER, source);
  FramePtr frame = Query<IPublicFrame>(source);
  RETURN_HR_IF_NULL(E_NOINTERFACE, frame);
  const TransformOptions options = ReadTransformOptions(conversion.options);
  const VideoProps* const target = conversion.target;

  std::scoped_lock lock(lock_);
  frame = CropRotate(frame, options, target);
  if (const FramePtr second = Query<IPublicFrame>(conversion.secondFrame)) {
    // The second frame gets the same crop and rotation, as Weave joins only equal descriptions.
    // Its S_FALSE for unequal ones is not a failure, and the conversion goes on with the first
    // frame alone.
    RETURN_IF_FAILED(Weave(frame, *CropRotate(second, options, target), target));
  }
  if (!target) {
    result = options.mirror ? MirroredFrame(frame, *options.mirror) : frame;
    return S_OK;
  }

  FramePtr converted;
  if (conversion.field == FieldSelector::Frame && IsSamePicture(AVPropsOf(*frame).video, *target)) {
    // Mirroring below writes into the new frame, so it needs a picture of its own; otherwise the
    // source would be changed.
    const CopyKind kind = options.mirror ? CopyKind::Writable : CopyKind::Relabel;
    RETURN_IF_FAILED(Relabel(*frame, *target, kind, converted));
  } else {
    RETURN_IF_FAILED(ConvertFrame(*frame, conversion, converted));
  }
  // A format that cannot be mirrored is delivered as it is.
  if (options.mirror) MirrorFrame(*converted, *options.mirror);
  result = std::move(converted);
  return S_OK;
}
CATCH_RETURN()

FramePtr MConverterRC2::CropRotate(FramePtr frame, const TransformOptions& options,
                                   const VideoProps* target) {
  frame = CroppedFrame(frame, options.crop);
  // The result can be ignored because RotateFrame assigns `frame` only on success; after a failure
  // the unrotated picture goes on.
  if (options.rotate) RotateFrame(rotator_, *frame, *options.rotate, target, frame);
  return frame;
}

// Frames of different descriptions are not woven: the first stays as it is.
HRESULT MConverterRC2::Weave(FramePtr& first, IPublicFrame& second, const VideoProps* target) {
  AVProps props = AVPropsOf(*first);
  RETURN_HR_IF(S_FALSE, !VideoPropsEqual(props.video, AVPropsOf(second).video));

  ConstImage earlier;
  ConstImage later;
  RETURN_IF_FAILED(AttachFrame(*first, earlier));
  RETURN_IF_FAILED(AttachFrame(second, later));
  // An interlaced source has no odd last row to give.
  props.video.height = earlier.props.height;
  // ConvertFrame reads the scan from the woven frame. With the source's interlaced scan kept, a
  // progressive target would get one field, and the rows just woven in would be lost.
  if (target) props.video.scan = target->scan;
  ComPtr<IFrameBuffer> frame;
  Image woven;
  RETURN_IF_FAILED(CreateFrameLike(*first, props, frame, woven));
  RETURN_IF_FAILED(JoinFieldPair(context_.Pool(), earlier.picture, later.picture, woven));
  first = std::move(frame);
  return S_OK;
}

HRESULT MConverterRC2::ConvertFrame(IPublicFrame& source, const FrameConversion& conversion,
                                    FramePtr& result) {
  const VideoProps& target = *conversion.target;
  AVProps props = AVPropsOf(source);
  const ScalingMethod method =
      ResolveScalingMethod(conversion.options, props.video, target, conversion.field);
  const bool interlaced = FormatScanSign(props.video) != 0;
  const bool oneField =
      conversion.field != FieldSelector::Frame || (interlaced && target.scan == Scan::Progressive);

  // The scaling method and `interlaced` must be worked out before this line, which overwrites the
  // source's description.
  props.video = target;
  props.audio = {};
  props.signalLocked = 0;
  ConstImage from;
  Image to;
  ComPtr<IFrameBuffer> frame;
  RETURN_IF_FAILED(AttachFrame(source, from));
  RETURN_IF_FAILED(CreateFrameLike(source, props, frame, to));
  // `to` points into the new frame, which `result` keeps alive from here on. It is handed over
  // before it is painted, so a caller must discard it when the conversion fails.
  result = std::move(frame);

  AlignActiveLines(from, to);
  // Stored in the source's props because RequestedAspectMode looks there first. One field, or a
  // view into another picture, is not centred unless that was requested.
  from.props.aspectMode = ChooseAspectMode(from, to, !oneField && !IsOffsetView(&source));
  if (oneField) return ConvertField(from, to, conversion.field == FieldSelector::Second, method);
  if (interlaced && !method.fieldAware) return ConvertBothFields(from, to, method);
  return context_.Convert(from, {to}, method);
}

HRESULT MConverterRC2::ConvertField(ConstImage source, const Image& target, int index,
                                    ScalingMethod method) {
  // Centring a field would show it at half its height.
  method.fieldAware |= source.props.aspectMode == AspectMode::Centre;
  // The plain route presents the field as a source picture of its own. The field-aware route needs
  // the whole source, and the choice of field is then expressed by which target is filled.
  if (!method.fieldAware) {
    return context_.Convert(source.Field(FieldParity(source.FieldOrder(), index)), {target},
                            method);
  }
  TargetImages targets;
  (index == 0 ? targets.firstField : targets.secondField) = target;
  return context_.Convert(source, targets, method);
}

HRESULT MConverterRC2::ConvertBothFields(const ConstImage& source, const Image& target,
                                         ScalingMethod method) {
  method.fieldAware = source.props.aspectMode == AspectMode::Centre;
  for (const int parity : {0, 1}) {
    RETURN_IF_FAILED(context_.Convert(source.Field(parity), {target.Field(parity)}, method));
  }
  // Each field was scaled into the rows of its own parity. If the source shows its upper field
  // first and the target its lower, moving the picture down a row puts the earlier field into the
  // lower rows, as the target's order demands.
  if (source.FieldOrder() * target.FieldOrder() < 0) {
    ShiftRows(target.picture, target.FieldOrder() > 0 ? RowShift::Up : RowShift::Down);
  }
  return S_OK;
}

}  // namespace zd
