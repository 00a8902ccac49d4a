#include "media/video/rotating_scaler.h"

#include "media/video/fill.h"
#include "media/video/geometry.h"
#include "platform/imaging/pixels.h"

namespace zd {
namespace {

using imaging::Turn;

// Narrows a rectangle to whole pixel pairs, and to whole pairs of field rows.
Rect Aligned(Rect rect, const VideoProps& props) {
  if (!IsRGB(props.fourcc)) rect.right &= ~1;
  if (FormatScanSign(props) != 0) rect.bottom &= ~1;
  return rect;
}

RectPair TurnedRects(const VideoProps& source, VideoProps target) {
  if (RequestedAspectMode(source, target) == AspectMode::Auto) target.aspectMode = AspectMode::Fit;
  const auto [turned, to] = ComputeTargetRects(TurnedProps(source), target);
  const Rect from = {turned.top, turned.left, turned.bottom, turned.right};
  return {Aligned(from, source), Aligned(to, target)};
}

// The first pixel pair of every row and, after a left turn, the top row get luma 0 and no colour.
void BlankEdge(const Picture& planar, Turn turn) {
  const auto blank = [&](const Rect& rect) {
    const Picture edge = planar.Crop(rect);
    for (size_t role = 0; role < edge.planeCount; ++role) {
      const uint8_t value = role == 0 ? 0 : imaging::kNeutralChroma;
      imaging::Fill(edge.planes[role].rows, edge.planes[role].size, {&value, 1});
    }
  };
  blank({0, 0, 2, planar.size.height});
  if (turn == Turn::Left) blank({0, 0, planar.size.width, 1});
}

}  // namespace

VideoProps TurnedProps(VideoProps props) {
  const int32_t width = std::exchange(props.width, PropsRows(props));
  props.height = props.height < 0 ? -width : width;
  std::swap(props.aspectX, props.aspectY);
  return props;
}

HRESULT RotatingScaler::ScaleRotateFrame(const ConstImage& source, const Image& target,
                                         Turn turn) try {
  const FourCC fourcc = source.picture.fourcc;
  RETURN_HR_IF(E_INVALIDARG, target.picture.fourcc != fourcc);
  if (!PackingOf(fourcc)) {
    FillColor(target.picture, kClearBlack);
    return E_NOTIMPL;
  }
  const RectPair rects = TurnedRects(source.props, target.props);
  RETURN_HR_IF(E_INVALIDARG, rects.IsEmpty());
  FillAround(target.picture, rects.target, kClearBlack);

  const auto turnPicture = [&](const ConstPicture& from, const Picture& to) {
    if (source.FieldOrder() == 0) {
      RETURN_IF_FAILED(TurnPlanes(from, to, turn));
    } else {
      RETURN_IF_FAILED(TurnPlanes(from.Field(0), to.Field(0), turn));
      RETURN_IF_FAILED(TurnPlanes(from.Field(1), to.Field(1), turn));
    }
    if (!IsRGB(fourcc)) BlankEdge(to, turn);
    return S_OK;
  };
  const WorkingFormat working = {IsRGB(fourcc) ? fourcc : kI422};
  return images_.Through(source.picture.Crop(rects.source), working,
                         target.picture.Crop(rects.target), working, turnPicture);
}
CATCH_RETURN()

HRESULT RotatingScaler::TurnPlanes(const ConstPicture& source, const Picture& target, Turn turn) {
  for (size_t role = 0; role < target.planeCount; ++role) {
    RETURN_IF_FAILED(TurnPlane(source.planes[role], target.planes[role], turn));
  }
  return S_OK;
}

HRESULT RotatingScaler::TurnPlane(ConstPlaneView source, const PlaneView& target, Turn turn) {
  RETURN_HR_IF(S_OK, target.IsEmpty());
  const imaging::Size unturned = {target.size.height, target.size.width};
  if (source.size != unturned) {
    const PlaneView scaled = scaled_.ShapePlane(unturned, source.unitBytes);
    RETURN_IF_FAILED(planes_.ResizePlane(source, scaled, imaging::Interpolation::Linear));
    source = scaled;
  }

  // A band of target rows is a band of source columns.
  return pool_.RunBands(target.size.height, [&](int top, int bottom) {
    const int left = turn == Turn::Right ? top : unturned.width - bottom;
    const ConstPlaneView columns = source.Crop({left, 0, left + bottom - top, unturned.height});
    return ResultOf(imaging::Rotate(columns.rows, columns.size, target.rows.At(0, top),
                                    source.unitBytes, turn));
  });
}

}  // namespace zd
