// Which rectangle of a source goes into which rectangle of a target.
#pragma once

#include "media/video/picture.h"

namespace zd {

struct RectPair {
  Rect source;
  Rect target;

  bool IsEmpty() const { return source.IsEmpty() || target.IsEmpty(); }
  bool operator==(const RectPair&) const = default;
};

double PixelAspectRatio(const VideoProps& props);

// HD pictures of one pixel shape and almost one width are better centred than scaled.
bool AreNearlySameWidth(const VideoProps& source, const VideoProps& target);

// Fit, except that a narrower source which is not much taller is cut instead of getting side bars.
AspectMode ChooseFitOrFill(const VideoProps& source, const VideoProps& target);

// The source's aspect mode, or else the target's.
AspectMode RequestedAspectMode(const VideoProps& source, const VideoProps& target);

// Both rectangles are centred inside their pictures with even margins. They are empty when a
// picture is, or when the margins leave nothing of it.
RectPair ComputeTargetRects(const VideoProps& source, const VideoProps& target);

// Narrows both rectangles to whole pixel pairs, unless both formats are RGB.
RectPair ComputeScaleRects(RectPair rects, FourCC source, FourCC target);

}  // namespace zd
