// What the pipeline hands to either of its two scaling paths.
#pragma once

#include "media/video/image.h"
#include "platform/imaging/interpolation.h"

#include <optional>

namespace zd {

// Where a conversion writes. Those that are given have one description.
struct TargetImages {
  std::optional<Image> frame;
  // Progressive pictures, made from the source's first and second field in time.
  std::optional<Image> firstField;
  std::optional<Image> secondField;

  std::array<std::optional<Image>*, 3> All() { return {&frame, &firstField, &secondField}; }
  bool HasFields() const { return firstField || secondField; }
  const Image& Any() const { return frame ? *frame : firstField ? *firstField : *secondField; }
};

struct ScaleJob {
  ConstPicture source;  // Cut to the rectangle that is shown.
  int sourceOrder = 0;
  TargetImages targets;
  Rect targetRect;  // What lies around it becomes black.
  imaging::Interpolation interpolation = imaging::Interpolation::Linear;
};

}  // namespace zd
