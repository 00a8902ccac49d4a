/*
 * Creates, crops and mirrors SDK frames and attaches images to their pictures. Cropping yields a
 * view and mirroring a changed copy; both fall back to the given frame, so their callers get a
 * usable frame without checking for errors.
 */
#include "media/video/frame_pictures.h"

#include "media/video/mirror.h"

#include <algorithm>

namespace zd {
namespace {

// The subtraction is done in 64 bits and clamped, so extreme margins cannot wrap: 1920 less a
// margin of INT32_MIN gives INT32_MAX.
LONG Without(int32_t length, int32_t margin) {
  return static_cast<LONG>(std::clamp<int64_t>(int64_t{length} - margin, INT32_MIN, INT32_MAX));
}

}  // namespace

AVProps AVPropsOf(IPublicFrame& frame) {
  AVProps props;
  frame.GetAVProps(&props);
  return props;
}

HRESULT CreateFrameLike(IPublicFrame& model, const AVProps& props, ComPtr<IFrameBuffer>& frame,
                        Image& image) {
  RETURN_IF_FAILED(CreateFrameBuffer(ImageSizeFromProps(props.video), frame));
  FrameTimes times;
  model.GetTimes(&times);
  frame->SetTimes(&times);
  // The props must be set before AttachFrame, which reads them back from the frame to lay out the
  // image.
  frame->SetAVProps(&props);
  return AttachFrame(*frame, image);
}

FramePtr CroppedFrame(const FramePtr& frame, const CropMargins& margins) {
  if (margins == CropMargins{}) return frame;
  const VideoProps props = AVPropsOf(*frame).video;
  const RECT rect = {margins.left, margins.top, Without(props.width, margins.right),
                     Without(PropsRows(props), margins.bottom)};
  // Margins that meet or cross would give an empty or inverted rectangle, for example 1000 from
  // both sides of a width of 1920.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return frame;

  FramePtr view;
  const HRESULT result = frame->GetVideoBufferObject(FrameView::Crop, &rect, view.Put());
  return SUCCEEDED(result) && view ? view : frame;
}

HRESULT MirrorFrame(IPublicFrame& frame, imaging::Reverse reverse) {
  Image image;
  RETURN_IF_FAILED(AttachFrame(frame, image));
  return MirrorFrameInPlace(image, reverse);
}

FramePtr MirroredFrame(const FramePtr& frame, imaging::Reverse reverse) {
  FramePtr copy;
  if (FAILED(frame->CloneFrame(copy.Put(), CopyKind::Writable, 0)) || !copy) return frame;
  // If mirroring fails, the copy is dropped and the untouched original is returned.
  return SUCCEEDED(MirrorFrame(*copy, reverse)) ? copy : frame;
}

bool IsOffsetView(IUnknown* frame) {
  const auto internal = Query<IMFrame_I>(frame);
  if (!internal) return false;
  FrameBufferInfo info;
  internal->GetBufferInfo(&info);

  const int64_t base = FrameGetNamedValue(frame, kValuePictureBase).value_or(0);
  const auto offset = static_cast<uint32_t>(reinterpret_cast<int64_t>(info.video) - base);
  const VideoProps& props = info.props.video;
  // A field that begins on the first row has an offset of 0 and shows itself by its stride alone:
  // 7680 bytes where PropsRowBytes gives 3840.
  const bool skipsRows = props.rowBytes == 2 * int64_t{PropsRowBytes(props)};
  return offset != 0 || skipsRows;
}

}  // namespace zd
