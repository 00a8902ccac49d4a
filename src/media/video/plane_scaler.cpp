/*
 * Scales a plane in up to three steps: rows, columns, sharpening. The rows come first, through a
 * filter that knows about fields, so that the resizer then finds the height already right.
 * Intermediate planes lie in scratch pictures that belong to the PlaneScaler, so overlapping calls
 * on one object would write to the same memory.
 */
#include "media/video/plane_scaler.h"

#include "platform/imaging/filter.h"

#include <algorithm>

namespace zd {
namespace {

constexpr int kStrongestSharpening = 50;

// At equal heights BothFields alone can do without the pass, and only with no shift and equal
// parities.
bool NeedsVerticalPass(const ConstPlaneView& source, const PlaneView& target,
                       const ScaleParams& params) {
  return source.size.height != target.size.height || params.mode != FieldMode::BothFields ||
         params.shift != RowShift::None || source.topParity != target.topParity;
}

// The filter counts fields from the first row of each plane.
VerticalFilter::Setup VerticalSetup(const ConstPlaneView& source, const PlaneView& target,
                                    const ScaleParams& params) {
  using enum FieldMode;
  // A source that starts with a row of field 1 has its upper field where the filter counts the
  // lower one, so the two modes change places.
  FieldMode mode = params.mode;
  if (source.topParity && mode == UpperField) {
    mode = LowerField;
  } else if (source.topParity && mode == LowerField) {
    mode = UpperField;
  }
  return {source.size.height, target.size.height, mode, params.strength,
          mode == BothFields && source.topParity != target.topParity};
}

imaging::FilterKernel SharpeningKernel(int percent) {
  // The weights add up to the divisor, so flat areas keep their value: at 50 that is -8 + 10 = 2,
  // at -50 it is 12 + 2 = 14. Without the clamp the first divisor would reach zero at 52.
  const int q = std::clamp(percent, -kStrongestSharpening, kStrongestSharpening);
  if (q > 0) return {{{{-1, -1, -1}, {-1, 60 - q, -1}, {-1, -1, -1}}}, 52 - q};
  return {{{{1, 2, 1}, {2, 52 + q, 2}, {1, 2, 1}}}, 64 + q};
}

imaging::FilterKernel MiddleRowOf(const imaging::FilterKernel& kernel) {
  const std::array<int, 3>& row = kernel.weights[1];
  // One row needs a divisor of its own to keep the brightness: at 50 it is -1 + 10 - 1 = 8.
  return {{{{}, row, {}}}, row[0] + row[1] + row[2]};
}

HRESULT Filter(const ConstPlaneView& source, const PlaneView& target,
               const imaging::FilterKernel& kernel) {
  // Field 1 of a plane with a single row is empty.
  RETURN_HR_IF(S_OK, target.IsEmpty());
  return ResultOf(imaging::Filter(source.rows, target.rows, target.size, target.unitBytes, kernel));
}

}  // namespace

HRESULT PlaneScaler::ResizePlane(const ConstPlaneView& source, const PlaneView& target,
                                 imaging::Interpolation interpolation) {
  RETURN_HR_IF(S_OK, target.IsEmpty());
  RETURN_HR_IF(E_INVALIDARG, source.IsEmpty());
  if (source.size == target.size) {
    CopyPlane(source, target);
    return S_OK;
  }

  // The same count goes into the cache key and into Run, because the band numbers are passed on to
  // the resizer.
  const int bands = pool_.BandsFor(target.size.height);
  imaging::Resizer* resizer = nullptr;
  RETURN_IF_FAILED(
      resizers_.Find({source.size, target.size, target.unitBytes, interpolation, bands}, resizer));
  return pool_.Run(
      bands, [&](int band) { return ResultOf(resizer->RunBand(source.rows, target.rows, band)); });
}

HRESULT PlaneScaler::ScalePlane(const ConstPlaneView& source, const PlaneView& target,
                                const ScaleParams& params) {
  RETURN_HR_IF(S_OK, target.IsEmpty());
  RETURN_HR_IF(E_INVALIDARG, source.IsEmpty() || source.unitBytes != target.unitBytes);
  if (params.sharpenPercent == 0) return ScaleUnsharpened(source, target, params);

  // The kernel reads neighbouring pixels, so the unsharpened plane has to stay whole in memory of
  // its own.
  PlaneView scaled = beforeSharpening_.ShapePlane(target.size, target.unitBytes);
  scaled.topParity = target.topParity;
  RETURN_IF_FAILED(ScaleUnsharpened(source, scaled, params));

  // Once the vertical filter has run, only the columns are left to sharpen.
  const imaging::FilterKernel kernel = SharpeningKernel(params.sharpenPercent);
  if (NeedsVerticalPass(source, target, params)) return Filter(scaled, target, MiddleRowOf(kernel));
  // Fields are sharpened apart, so that no row mixes with neighbours from the other field.
  RETURN_IF_FAILED(Filter(scaled.Field(0), target.Field(0), kernel));
  return Filter(scaled.Field(1), target.Field(1), kernel);
}

HRESULT PlaneScaler::ScaleUnsharpened(const ConstPlaneView& source, const PlaneView& target,
                                      const ScaleParams& params) {
  if (!NeedsVerticalPass(source, target, params)) {
    return ResizePlane(source, target, params.interpolation);
  }
  // With equal widths the filter writes straight into the target. Otherwise, from 1920 by 1080 to
  // 1280 by 720, the scratch plane is 1920 by 720.
  if (source.size.width == target.size.width) return ScaleRowsVertical(source, target, params);

  PlaneView rows =
      afterVertical_.ShapePlane({source.size.width, target.size.height}, source.unitBytes);
  rows.topParity = target.topParity;
  RETURN_IF_FAILED(ScaleRowsVertical(source, rows, params));
  return ResizePlane(rows, target, params.interpolation);
}

HRESULT PlaneScaler::ScaleRowsVertical(const ConstPlaneView& source, const PlaneView& target,
                                       const ScaleParams& params) {
  VerticalFilter* filter = nullptr;
  RETURN_IF_FAILED(verticalFilters_.Find(VerticalSetup(source, target, params), filter));

  const int rows = target.size.height;
  return pool_.RunBands(rows, [&](int top, int bottom) {
    for (int y = top; y < bottom; ++y) {
      // Row 5 takes the content meant for row 4 with Down and for row 6 with Up; the clamp repeats
      // the outermost row at the edge left open.
      const int unshifted = std::clamp(y - static_cast<int>(params.shift), 0, rows - 1);
      filter->MixRows(unshifted, source.rows, target.rows.Row(y), target.RowBytes());
    }
    return S_OK;
  });
}

}  // namespace zd
