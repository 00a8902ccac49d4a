/*
 * Works out which part of a source picture goes to which part of a target. ComputeTargetRects
 * takes the requested aspect mode, or chooses one from the sizes and aspect ratios, and insets the
 * source, the target or both by equal margins on opposite sides. ComputeScaleRects then trims the
 * columns for formats that share chroma between pixels. Margins are rounded up to even numbers, so
 * a rectangle may come out slightly smaller than the exact ratio asks.
 */
#include "media/video/geometry.h"

#include "foundation/rounding.h"
#include "foundation/video_props.h"

#include <algorithm>
#include <cmath>

namespace zd {
namespace {

constexpr int kNarrowestCentredSource = 1100;
constexpr int kNarrowestCentredTarget = 1280;
constexpr double kWidthTolerance = 0.1;
constexpr double kPixelAspectTolerance = 0.01;
constexpr int kFillRowAllowance = 60;

constexpr int RaisedToEven(int value) { return (value + 1) & ~1; }

Rect WholeRect(const VideoProps& props) { return {0, 0, props.width, PropsRows(props)}; }

Rect Inset(const Rect& whole, int columns, int rows) {
  return {columns, rows, whole.right - columns, whole.bottom - rows};
}

// The part of a picture whose aspect is `ratio` times the picture's.
Rect PartWithAspect(const Rect& whole, double ratio) {
  const auto margin = [](double kept, int length) {
    // For a ratio of 0.75 a width of 1920 loses 240 columns on either side. For 4/3 a height of
    // 1080 would lose 135 rows at top and bottom, which is raised to 136.
    return RaisedToEven(RoundToInt32((1 - kept) * length * 0.5));
  };
  return ratio < 1 ? Inset(whole, margin(ratio, whole.right), 0)
                   : Inset(whole, 0, margin(1 / ratio, whole.bottom));
}

Rect Centred(const Rect& whole, imaging::Size size) {
  // A picture smaller than the common size keeps its full extent. This happens to a field of 540
  // rows, for which CentreRects counts 1080.
  const auto margin = [](int spare) { return RaisedToEven(std::max(spare, 0) / 2); };
  return Inset(whole, margin(whole.right - size.width), margin(whole.bottom - size.height));
}

// With a line factor of 2 the source is one field, and each of its rows stands for two.
RectPair CentreRects(const RectPair& whole, int lineFactor) {
  const imaging::Size common = {std::min(whole.source.right, whole.target.right),
                                std::min(whole.source.bottom * lineFactor, whole.target.bottom)};
  return {Centred(whole.source, common), Centred(whole.target, common)};
}

}  // namespace

double PixelAspectRatio(const VideoProps& props) {
  // A picture of 720x576 shown at 4:3 gives 1.067.
  return props.width < 1 ? 1.0 : PropsAspectRatio(props) * PropsRows(props) / props.width;
}

bool AreNearlySameWidth(const VideoProps& source, const VideoProps& target) {
  // The minimum widths are tested first, which also keeps the divisor from being zero. 1920
  // against 2048 differs by 6.25% and passes; 1280 against 1440 differs by 11% and does not.
  return source.width >= kNarrowestCentredSource && target.width >= kNarrowestCentredTarget &&
         std::abs(source.width - target.width) / double(target.width) <= kWidthTolerance &&
         std::abs(PixelAspectRatio(source) - PixelAspectRatio(target)) < kPixelAspectTolerance;
}

AspectMode ChooseFitOrFill(const VideoProps& source, const VideoProps& target) {
  // Filling cuts rows off a source that is narrower in shape than the target. A 4:3 source of 576
  // rows fills a 16:9 target of 1080 rows, but is fitted into one of 480, since 576 - 60 is still
  // more than 480.
  const bool fit = PropsAspectRatio(source) >= PropsAspectRatio(target) ||
                   PropsRows(source) - kFillRowAllowance > PropsRows(target);
  return fit ? AspectMode::Fit : AspectMode::Fill;
}

AspectMode RequestedAspectMode(const VideoProps& source, const VideoProps& target) {
  return source.aspectMode != AspectMode::Auto ? source.aspectMode : target.aspectMode;
}

RectPair ComputeTargetRects(const VideoProps& source, const VideoProps& target) {
  const RectPair whole = {WholeRect(source), WholeRect(target)};
  // The ratios below divide by the source's rows, so empty pictures must leave here.
  if (whole.IsEmpty()) return whole;

  AspectMode mode = RequestedAspectMode(source, target);
  if (mode == AspectMode::Auto) {
    if (AreNearlySameWidth(source, target)) {
      // A source with half the target's rows is taken for a single field.
      return CentreRects(whole, PropsRows(source) == PropsRows(target) / 2 ? 2 : 1);
    }
    mode = ChooseFitOrFill(source, target);
  }

  const double rowRatio = double(PropsRows(target)) / PropsRows(source);
  const double widthRatio =
      PropsAspectRatio(target) * PropsRows(target) / (PropsAspectRatio(source) * PropsRows(source));
  switch (mode) {
    case AspectMode::Fit:
      // The rows cancel out, leaving the source's aspect over the target's. 4:3 into 16:9 gives
      // 0.75, so the bars are at the sides.
      return {whole.source, PartWithAspect(whole.target, rowRatio / widthRatio)};
    case AspectMode::Fill:
      // The inverse ratio is applied to the source: a 4:3 picture of 576 rows keeps rows 72 to 504
      // for a 16:9 target.
      return {PartWithAspect(whole.source, widthRatio / rowRatio), whole.target};
    case AspectMode::Centre: return CentreRects(whole, 1);
    default: return whole;
  }
}

RectPair ComputeScaleRects(RectPair rects, FourCC source, FourCC target) {
  if (IsRGB(source) && IsRGB(target)) return rects;
  for (Rect* rect : {&rects.source, &rects.target}) {
    // Rounding inwards keeps the rectangle inside its old bounds and on whole chroma pairs:
    // columns 3 to 1917 become 4 to 1916.
    rect->left = RaisedToEven(rect->left);
    rect->right &= ~1;
  }
  return rects;
}

}  // namespace zd
