// The scaling path whose vertical filter never mixes the two fields of a frame, and which can make
// a progressive picture out of one field.
#pragma once

#include "media/video/plane_scaler.h"
#include "media/video/region_conversion.h"
#include "media/video/scale_job.h"

namespace zd {

class FieldAwareScaler {
 public:
  FieldAwareScaler(WorkerPool& pool, PlaneScaler& planes, WorkingImages& images)
      : pool_(pool), planes_(planes), images_(images) {}

  HRESULT ConvertFieldAware(const ScaleJob& job);

 private:
  HRESULT ConvertSlices(const ConstPicture& source, const Picture& target,
                        const ScaleParams& params);
  HRESULT ScalePlanes(const ConstPicture& source, const Picture& target, ScaleParams params);

  WorkerPool& pool_;
  PlaneScaler& planes_;
  WorkingImages& images_;
};

}  // namespace zd
