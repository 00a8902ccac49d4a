// Crops, mirrors and rotates the frames that a renderer is given, as their options say.
#pragma once

#include "foundation/locks.h"
#include "media/video/frame_pictures.h"
#include "media/video/rotating_scaler.h"

namespace zd {

// Makes a new frame that holds the picture turned by a quarter. It has the target's description, if
// that is usable, in the source's pixel format; otherwise the source's with the sides exchanged.
// Everything else in the props, the times and the audio are the source's.
HRESULT RotateFrame(RotatingScaler& scaler, IPublicFrame& source, imaging::Turn turn,
                    const VideoProps* target, FramePtr& rotated);

// Holds what rotating keeps between frames, and costs nothing until a frame is rotated. Any thread
// may call.
class FrameTransformer {
 public:
  // In the order crop, mirror, rotate; a hint wins over the same option in the settings. A step
  // that fails is left out, and the given frame is never written: when nothing is to be done, it is
  // the result. Either node may be null.
  HRESULT ApplyFrameTransform(IUnknown* frame, const XMLNodeImpl* hints,
                              const XMLNodeImpl* settings, FramePtr& result,
                              const VideoProps* target = nullptr);

 private:
  SlimLock lock_;  // A leaf lock, held while a frame is rotated.
  WorkerPool pool_;
  RotatingScaler scaler_{pool_};
};

}  // namespace zd
