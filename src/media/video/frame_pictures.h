// The pictures of the SDK core's frames, and the frames that are derived from them.
#pragma once

#include "foundation/sdk_frame.h"
#include "media/video/image.h"
#include "media/video/options.h"

namespace zd {

using FramePtr = ComPtr<IPublicFrame>;

AVProps AVPropsOf(IPublicFrame& frame);

// The image is valid while the frame lives. E_UNEXPECTED for a frame without a picture.
template <class Byte>
HRESULT AttachFrame(IPublicFrame& frame, BasicImage<Byte>& image) {
  uint8_t* const picture = FramePicture(&frame).data();
  RETURN_HR_IF_NULL(E_UNEXPECTED, picture);
  return image.Attach(picture, AVPropsOf(frame).video);
}

// A new frame with those props and the model's times, and its picture, which is yet to be painted.
HRESULT CreateFrameLike(IPublicFrame& model, const AVProps& props, ComPtr<IFrameBuffer>& frame,
                        Image& image);

// A view without the margins. The frame itself when there are none, when they leave nothing, or
// when the view cannot be had.
FramePtr CroppedFrame(const FramePtr& frame, const CropMargins& margins);

// The frame must own its picture.
HRESULT MirrorFrame(IPublicFrame& frame, imaging::Reverse reverse);

// A mirrored copy, or the frame itself when that cannot be made.
FramePtr MirroredFrame(const FramePtr& frame, imaging::Reverse reverse);

// Whether the frame is a rectangle or a field of another frame's picture, other than a rectangle at
// its very start.
bool IsOffsetView(IUnknown* frame);

}  // namespace zd
