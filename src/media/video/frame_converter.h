// Makes a new frame of a requested description out of a captured one.
#pragma once

#include "media/video/converter_context.h"
#include "media/video/frame_transformer.h"

namespace zd {

struct FrameConversion {
  // Without one the frame is only cropped, rotated and mirrored.
  const VideoProps* target = nullptr;
  // Holds "crop", "rotate", "mirror" and "scaling_quality".
  const XMLNodeImpl* options = nullptr;
  // A frame of the source's description, to be woven in as the second field.
  IUnknown* secondFrame = nullptr;
  FieldSelector field = FieldSelector::Frame;
};

// Any thread may call; conversions take turns.
class MConverterRC2 {
 public:
  // In the order crop, rotate, convert, mirror. A picture that has the target's description already
  // is only relabelled. A converted frame has the source's times but no audio. The source is never
  // written.
  HRESULT Convert(IUnknown* source, const FrameConversion& conversion, FramePtr& result);

 private:
  FramePtr CropRotate(FramePtr frame, const TransformOptions& options, const VideoProps* target);
  HRESULT Weave(FramePtr& first, IPublicFrame& second, const VideoProps* target);
  HRESULT ConvertFrame(IPublicFrame& source, const FrameConversion& conversion, FramePtr& result);
  HRESULT ConvertField(ConstImage source, const Image& target, int index, ScalingMethod method);
  HRESULT ConvertBothFields(const ConstImage& source, const Image& target, ScalingMethod method);

  SlimLock lock_;  // Held for a whole conversion.
  ConverterContext context_;
  RotatingScaler rotator_{context_.Pool()};
};

}  // namespace zd
