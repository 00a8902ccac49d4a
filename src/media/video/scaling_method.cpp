#include "media/video/scaling_method.h"

#include "foundation/video_props.h"
#include "media/video/options.h"
#include "proptree/node.h"

namespace zd {
namespace {

using imaging::Interpolation;

constexpr int32_t kFieldAwareOffset = 10;

// Beyond these ratios of the heights only averaging keeps the picture from aliasing.
constexpr double kInterlacedAreaRatio = 1.8;
constexpr double kAreaRatio = 2.0;
// From this ratio of the rates on, each field becomes a frame.
constexpr double kFieldRateRatio = 1.7;

Interpolation InterpolationOf(int32_t code) {
  if (code <= 1) return Interpolation::Nearest;
  if (code <= 3) return Interpolation::Linear;
  return code <= 8 ? static_cast<Interpolation>(code) : Interpolation::Lanczos;
}

}  // namespace

ScalingMethod ScalingMethod::FromQuality(int32_t quality) {
  const bool aware = quality >= kFieldAwareOffset;
  return {InterpolationOf(aware ? quality - kFieldAwareOffset : quality), aware};
}

ScalingMethod ChooseScalingMethod(int32_t quality, const VideoProps& source,
                                  const VideoProps& target, FieldSelector field) {
  if (quality > 0) return ScalingMethod::FromQuality(quality);

  constexpr ScalingMethod kFieldArea = {Interpolation::Area, true};
  constexpr ScalingMethod kFieldCubic = {Interpolation::CubicCrisp, true};
  const int from = PropsRows(source);
  const int to = PropsRows(target);
  if (FormatScanSign(source) != 0 && FormatScanSign(target) != 0) {
    if (from > kInterlacedAreaRatio * to || field != FieldSelector::Frame) return kFieldArea;
    if (to < from) return kFieldCubic;
  } else if (FormatScanSign(source) != 0 && target.rate >= kFieldRateRatio * source.rate) {
    return kFieldCubic;
  }
  return {from > kAreaRatio * to ? Interpolation::Area : Interpolation::Cubic};
}

ScalingMethod ResolveScalingMethod(const XMLNodeImpl* options, const VideoProps& source,
                                   const VideoProps& target, FieldSelector field) {
  const int32_t quality = options ? options->Get(kScalingQuality) : kScalingQuality.fallback;
  return ChooseScalingMethod(quality, source, target, field);
}

}  // namespace zd
