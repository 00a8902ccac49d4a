// The UYVY scalings that the converter and its peer are both timed on.
#pragma once

#include "platform/imaging/interpolation.h"
#include "platform/imaging/plane.h"

namespace zd::bench {

struct ScalingJob {
  const char* name;
  imaging::Size from;
  imaging::Size to;
  imaging::Interpolation interpolation;
};

inline constexpr ScalingJob kScalingJobs[] = {
    {"UYVY 1080p to 720p cubic", {1920, 1080}, {1280, 720}, imaging::Interpolation::Cubic},
    {"UYVY 2160p to 1080p Lanczos", {3840, 2160}, {1920, 1080}, imaging::Interpolation::Lanczos},
};

}  // namespace zd::bench
