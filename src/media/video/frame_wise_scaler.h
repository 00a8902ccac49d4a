// The ordinary scaling path: a progressive picture is resized as a whole, an interlaced one as two
// pictures of half the height.
#pragma once

#include "media/video/plane_scaler.h"
#include "media/video/region_conversion.h"
#include "media/video/scale_job.h"

namespace zd {

class FrameWiseScaler {
 public:
  FrameWiseScaler(PlaneScaler& planes, WorkingImages& images) : planes_(planes), images_(images) {}

  // A progressive source fills either the frame or, without one, the field targets. An interlaced
  // source fills a progressive frame only when there are no field targets.
  HRESULT ConvertFrameWise(const ScaleJob& job);

 private:
  HRESULT ScaleInto(const Image& target, const ScaleJob& job, FieldMode mode);
  HRESULT ResizeFields(const ConstPicture& source, const Picture& target, FieldMode mode,
                       imaging::Interpolation interpolation);
  HRESULT ResizePlanes(const ConstPicture& source, const Picture& target,
                       imaging::Interpolation interpolation);

  PlaneScaler& planes_;
  WorkingImages& images_;
};

}  // namespace zd
