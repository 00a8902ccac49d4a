/*
 * Cuts images down to the rows and columns that take part in a conversion. Rows are kept from the
 * bottom, since surplus lines lie above the picture. AlignActiveLines trims rows first and then
 * lets ComputeScaleRects settle the rectangles on what remains.
 */
#include "media/video/active_lines.h"

#include "media/video/fill.h"
#include "media/video/geometry.h"

#include <algorithm>

namespace zd {
namespace {

int ActiveRows(const VideoProps& props) {
  const int standard = FormatFrameSize(props.format).height;
  return standard == 0 ? PropsRows(props) : std::min(standard, PropsRows(props));
}

void BlankAround(Image& target, const Rect& kept) {
  // Painted before the narrowing, because afterwards the target no longer covers the area around.
  FillAround(target.picture, kept, kClearBlack);
  target = target.SubPicture(kept);
}

}  // namespace

bool IsNtscFormat(uint32_t format) { return format >= eMVF_NTSC && format <= eMVF_NTSC_16x9; }

void BlankAbove(Image& target, int rows) {
  const auto [width, height] = target.picture.size;
  // Keeping 480 of 486 rows starts the rectangle at row 6.
  BlankAround(target, {0, height - rows, width, height});
}

void AlignActiveLines(ConstImage& source, Image& target) {
  const int targetRows = ActiveRows(target.props);
  int sourceRows = ActiveRows(source.props);
  if (IsNtscFormat(source.props.format) && IsNtscFormat(target.props.format)) {
    sourceRows = std::min(sourceRows, targetRows);
  }
  source = source.BottomRows(sourceRows);
  BlankAbove(target, targetRows);

  const RectPair pairs =
      ComputeScaleRects({Rect::Of(source.picture.size), Rect::Of(target.picture.size)},
                        source.props.fourcc, target.props.fourcc);
  source = source.SubPicture(pairs.source);
  BlankAround(target, pairs.target);
}

}  // namespace zd
