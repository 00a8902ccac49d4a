// How a picture is scaled, and how that follows from the "scaling_quality" option.
#pragma once

#include "interfaces/media_types.h"
#include "platform/imaging/interpolation.h"

namespace zd {

class XMLNodeImpl;

// Which part of a source is converted. The fields count in time.
enum class FieldSelector { Frame = -1, First, Second };

struct ScalingMethod {
  imaging::Interpolation interpolation = imaging::Interpolation::Linear;
  bool fieldAware = false;

  // An interpolation code, with 10 added for field-aware scaling: so 16 is a cubic, not Lanczos.
  static ScalingMethod FromQuality(int32_t quality);

  bool operator==(const ScalingMethod&) const = default;
};

// A quality of 0 or less leaves the choice to the two descriptions.
ScalingMethod ChooseScalingMethod(int32_t quality, const VideoProps& source,
                                  const VideoProps& target,
                                  FieldSelector field = FieldSelector::Frame);

// Linear without a node or without the option; "auto" reads as 0.
ScalingMethod ResolveScalingMethod(const XMLNodeImpl* options, const VideoProps& source,
                                   const VideoProps& target,
                                   FieldSelector field = FieldSelector::Frame);

}  // namespace zd
