/*
 * Binds a caller's buffer to a completed description and cuts parts out of it: rectangles, bottom
 * rows, single fields and one picture of a stereo pair. Attach has to come first, since it fills
 * in the props and planes that the cuts read. Each cut changes the picture and the size in the
 * props together, so that the two still describe the same rows. The free functions at the end give
 * the buffer size and the row shift between two field orders.
 */
#include "media/video/image.h"

#include "media/video/results.h"

#include <algorithm>
#include <numeric>

namespace zd {
namespace {

// The sign of the height is the row order and must survive: a height of -480 cut to 240 rows
// becomes -240.
void SetSize(VideoProps& props, imaging::Size size) {
  props.width = size.width;
  props.height = props.height < 0 ? -size.height : size.height;
}

// Without an aspect of their own the props imply square pixels, which a field does not have.
void PinAspect(VideoProps& props) {
  if (props.aspectX > 0 && props.aspectY > 0) return;
  // Dividing by the common divisor keeps the terms small enough for 16 bits: 1920 by 1080 has the
  // divisor 120 and gives 16:9.
  const int divisor = std::gcd(props.width, PropsRows(props));
  props.aspectX = static_cast<int16_t>(props.width / divisor);
  props.aspectY = static_cast<int16_t>(PropsRows(props) / divisor);
}

// Completion drops the odd last row of an interlaced picture, but chroma planes still lie after it.
template <class Byte>
BasicPicture<Byte> PictureIn(Byte* buffer, const VideoProps& complete, const VideoProps& given) {
  const bool droppedRow = IsPlanar420(complete.fourcc) && PropsRows(given) == complete.height + 1;
  if (!droppedRow) return BasicPicture<Byte>::Over(buffer, complete);
  // The planes are laid out for the rows that are stored and only then cut. With 481 rows given
  // and 480 left, chroma is looked for after row 481.
  VideoProps stored = complete;
  ++stored.height;
  return BasicPicture<Byte>::Over(buffer, stored).Rows(0, complete.height);
}

Rect EyeRect(const VideoProps& props, Eye eye) {
  Rect rect = {0, 0, props.width, PropsRows(props)};
  if (props.formatFlags & kStereoSideBySide) {
    // YUV pixels share chroma in pairs, so the middle moves down to an even column: a width of
    // 1922 is split at 960, not 961, and the second picture is two columns wider.
    const int middle = IsRGB(props.fourcc) ? rect.right / 2 : rect.right / 2 & ~1;
    (eye == Eye::Second ? rect.left : rect.right) = middle;
  } else {
    const int middle = rect.bottom / 2;
    (eye == Eye::Second ? rect.top : rect.bottom) = middle;
  }
  return rect;
}

}  // namespace

template <class Byte>
HRESULT BasicImage<Byte>::Attach(Buffer buffer, const VideoProps& description) {
  RETURN_HR_IF_NULL(E_POINTER, buffer);
  props = Completed(description);
  RETURN_HR_IF(E_INVALIDARG, props.width < 1 || props.height == 0);
  // FieldOrder reads the completed props, so this cannot move above Completed.
  const int order = FieldOrder();
  props.scan = order > 0 ? Scan::TopFirst : order < 0 ? Scan::BottomFirst : Scan::Progressive;

  picture = PictureIn(static_cast<Byte*>(buffer), props, description);
  isWholeBuffer = true;
  // This is the way out on success. Without planes, a format that is known here must have failed
  // for its rows, and any other for its format.
  RETURN_HR_IF(S_OK, picture.planeCount > 0);
  const bool known = IsPackedFormat(props.fourcc) || IsPlanar420(props.fourcc);
  return known ? E_INVALIDARG : kErrorNoConverter;
}

template <class Byte>
BasicImage<Byte> BasicImage<Byte>::SubPicture(const Rect& rect) const {
  // The full rectangle keeps isWholeBuffer. Any smaller one leaves it false, which SelectEye
  // tests.
  if (rect == Rect::Of(picture.size)) return *this;
  BasicImage part = {props, picture.Crop(rect)};
  SetSize(part.props, rect.Size());
  return part;
}

template <class Byte>
BasicImage<Byte> BasicImage<Byte>::BottomRows(int rows) const {
  return SubPicture({0, picture.size.height - rows, picture.size.width, picture.size.height});
}

template <class Byte>
BasicImage<Byte> BasicImage<Byte>::Field(int parity) const {
  BasicImage field = {props, picture.Field(parity)};
  // This must come before SetSize. With the field's own height, a 1920 by 1080 frame would pass
  // for 1920 by 540 square pixels, or 32:9.
  PinAspect(field.props);
  SetSize(field.props, field.picture.size);
  field.props.format = eMVF_Custom;
  field.props.scan = Scan::Progressive;
  return field;
}

template <class Byte>
HRESULT BasicImage<Byte>::SelectEye(Eye eye) {
  RETURN_HR_IF(S_OK, !IsStereo());
  const Rect rect = EyeRect(props, eye);
  RETURN_HR_IF(E_INVALIDARG, rect.IsEmpty());

  // Planar pictures that lie one above the other each have their own three planes.
  if (IsPlanar(props.fourcc) && !(props.formatFlags & kStereoSideBySide)) {
    RETURN_HR_IF(kErrorNoConverter, !isWholeBuffer);
    // After halving, PictureBytes covers one picture with all its planes, and so gives the
    // distance to the second.
    props.height /= 2;
    const int64_t offset = eye == Eye::Second ? PictureBytes(props) : 0;
    picture = BasicPicture<Byte>::Over(picture.planes[0].rows.data + offset, props);
  } else {
    *this = SubPicture(rect);
  }
  // Without the flags IsStereo is false, so another call changes nothing.
  props.formatFlags = 0;
  props.format = PropsGuessFormat(props);
  return S_OK;
}

// The members are defined here and not in the header, so other files link against these two
// instances.
template struct BasicImage<uint8_t>;
template struct BasicImage<const uint8_t>;

int64_t ImageSizeFromProps(const VideoProps& props) {
  // Completion can drop an odd row or column, which the caller's description still counts.
  return std::max(PictureBytes(props), PictureBytes(Completed(props)));
}

RowShift FieldOrderShift(int sourceOrder, const VideoProps& target) {
  if (sourceOrder * FormatScanSign(target) >= 0) return RowShift::None;
  // From top field first to bottom field first the picture moves down in a top-down target. A
  // bottom-up target stores its rows in reverse, which turns the move around.
  return (sourceOrder > 0) != IsBottomUp(target) ? RowShift::Down : RowShift::Up;
}

}  // namespace zd
