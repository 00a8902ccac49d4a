// Scales one plane on the worker pool, with tables and scratch memory that stay between frames.
#pragma once

#include "media/video/scaler_cache.h"
#include "media/video/scratch_picture.h"
#include "media/video/vertical_filter.h"
#include "media/video/worker_pool.h"
#include "platform/imaging/resizer.h"

namespace zd {

struct ScaleParams {
  imaging::Interpolation interpolation = imaging::Interpolation::Linear;  // Horizontally.
  double strength = 0;                                                    // As in VerticalFilter.
  FieldMode mode = FieldMode::Progressive;
  RowShift shift = RowShift::None;
  int sharpenPercent = 0;  // Up to 50; negative blurs.
};

// Both planes have one unit size. Nothing is done for an empty target; an empty source is
// E_INVALIDARG.
class PlaneScaler {
 public:
  explicit PlaneScaler(WorkerPool& pool) : pool_(pool) {}

  // Both axes through the imaging primitives, which take the plane as progressive.
  HRESULT ResizePlane(const ConstPlaneView& source, const PlaneView& target,
                      imaging::Interpolation interpolation);

  // Vertically through the filter that keeps fields apart, then horizontally, then sharpened.
  HRESULT ScalePlane(const ConstPlaneView& source, const PlaneView& target,
                     const ScaleParams& params);

 private:
  HRESULT ScaleRowsVertical(const ConstPlaneView& source, const PlaneView& target,
                            const ScaleParams& params);
  HRESULT ScaleUnsharpened(const ConstPlaneView& source, const PlaneView& target,
                           const ScaleParams& params);

  WorkerPool& pool_;
  ScalerCache<imaging::Resizer> resizers_;
  ScalerCache<VerticalFilter> verticalFilters_;
  ScratchPicture afterVertical_;
  ScratchPicture beforeSharpening_;
};

}  // namespace zd
