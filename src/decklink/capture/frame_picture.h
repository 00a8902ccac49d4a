// Gets a captured picture into an SDK frame.
#pragma once

#include "media/video/frame_converter.h"
#include "platform/decklink/frames.h"

namespace zd::decklink::capture {

// A card cannot tell the shape of a standard-definition picture; only the client can.
enum class SdShape { Standard, Wide };

VideoProps DescribeInputFrame(IDeckLinkVideoInputFrame& video, DisplayMode mode, SdShape shape);

enum class Depth { EightBit, AsCaptured };

// A frame in the making, and the props that it will be given.
struct FrameDraft {
  ComPtr<IMFrame_I> frame;
  AVProps props;
};

// The draft's props come in describing the captured picture, and go out describing the frame's.
// The owner serialises its calls.
class FramePictures {
 public:
  // For a draft whose frame the card has captured into.
  static HRESULT Adopt(FrameDraft& draft, Depth depth);
  // Makes the draft's frame from the driver's own buffer.
  HRESULT Copy(const void* bytes, FrameDraft& draft, Depth depth);

  // A new frame that stands in for a lost one: the last picture and nothing else of that frame. Of
  // an interlaced picture it shows the later field twice, so that nothing moves backwards.
  HRESULT Repeat(IMFrame_I& last, FrameDraft& draft);

 private:
  static HRESULT CopyPicture(IMFrame_I& last, FrameDraft& draft);
  HRESULT DoubleLaterField(IPublicFrame& last, const VideoProps& video, FramePtr& repeat);

  ConverterContext copyContext_;
  MConverterRC2 converter_;
};

}  // namespace zd::decklink::capture
