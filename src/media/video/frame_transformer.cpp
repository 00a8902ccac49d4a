/*
 * Rotates frames into newly created ones and runs the chain of crop, mirror and rotate for a
 * renderer. RotateFrame describes the new frame, has the scaler paint it and copies the audio
 * over. ApplyFrameTransform passes one pointer through the steps, and a failed step leaves that
 * pointer as it was.
 */
#include "media/video/frame_transformer.h"

#include "media/video/results.h"

namespace zd {
namespace {

VideoProps RotatedProps(const VideoProps& source, const VideoProps* target) {
  VideoProps props =
      target && IsPropsValid(*target, Validity::Complete) ? *target : TurnedProps(source);
  // The source's format replaces the target's, as rotating does not convert pixels. Format and
  // width must be final before the row bytes are derived from them; outside RGB an odd width such
  // as 607 drops to 606.
  props.fourcc = source.fourcc;
  props.width = std::abs(props.width);
  if (!IsRGB(props.fourcc)) props.width &= ~1;
  props.height = PropsRows(props);
  props.rowBytes = PropsRowBytes(props);
  return props.rowBytes == 0 || props.height == 0 ? Completed(props) : props;
}

HRESULT CopyAudio(IPublicFrame& source, IFrameBuffer& target) {
  const std::span<const uint8_t> audio = FrameAudio(&source);
  RETURN_HR_IF(S_OK, audio.empty());
  return target.WriteAudio(static_cast<uint32_t>(audio.size()), audio.data());
}

}  // namespace

HRESULT RotateFrame(RotatingScaler& scaler, IPublicFrame& source, imaging::Turn turn,
                    const VideoProps* target, FramePtr& rotated) {
  AVProps props = AVPropsOf(source);
  RETURN_HR_IF(kErrorUnusableFrame, !IsPropsValid(props.video, Validity::Complete));
  ConstImage from;
  RETURN_IF_FAILED(AttachFrame(source, from));

  props.video = RotatedProps(props.video.width > 0 ? props.video : from.props, target);
  ComPtr<IFrameBuffer> frame;
  Image to;
  RETURN_IF_FAILED(CreateFrameLike(source, props, frame, to));
  RETURN_IF_FAILED(scaler.ScaleRotateFrame(from, to, turn));
  RETURN_IF_FAILED(CopyAudio(source, *frame));
  // Callers pass the pointer that holds `source` as `rotated`, so this assignment may release the
  // source and has to come last. Early returns leave the pointer unchanged.
  rotated = std::move(frame);
  return S_OK;
}

HRESULT FrameTransformer::ApplyFrameTransform(IUnknown* frame, const XMLNodeImpl* hints,
                                              const XMLNodeImpl* settings, FramePtr& result,
                                              const VideoProps* target) try {
  RETURN_HR_IF_NULL(E_INVALIDARG, frame);
  FramePtr current = Query<IPublicFrame>(frame);
  RETURN_HR_IF_NULL(E_NOINTERFACE, current);

  const TransformOptions options = ReadTransformOptions(hints, settings);
  current = CroppedFrame(current, options.crop);
  // The order matters: a horizontal mirror before a quarter turn equals a vertical one after it.
  // MConverterRC2 mirrors after rotating, so the same options can give a different picture there.
  if (options.mirror) current = MirroredFrame(current, *options.mirror);
  if (options.rotate) {
    // Cropping and mirroring use no members, so frames that are not rotated never wait for the
    // lock.
    std::scoped_lock lock(lock_);
    RotateFrame(scaler_, *current, *options.rotate, target, current);
  }
  result = std::move(current);
  return S_OK;
}
CATCH_RETURN()

}  // namespace zd
