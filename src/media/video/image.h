// A picture together with its description, and the cuts that keep the two in step.
#pragma once

#include "foundation/video_props.h"
#include "media/video/picture.h"
#include "platform/com/result.h"

namespace zd {

// The pictures of a stereo pair: the left or top one is the first.
enum class Eye { Both = -1, First, Second };

template <class Byte>
struct BasicImage {
  using Buffer = std::conditional_t<std::is_const_v<Byte>, const void*, void*>;

  VideoProps props;  // Complete, and with a scan of its own.
  BasicPicture<Byte> picture;
  bool isWholeBuffer = false;

  // E_POINTER without a buffer, E_INVALIDARG for props without a size or with rows that are too
  // short, kErrorNoConverter for an unknown pixel format.
  HRESULT Attach(Buffer buffer, const VideoProps& description);

  // +1 for top field first, -1 for bottom field first, 0 for progressive.
  int FieldOrder() const { return FormatScanSign(props); }
  bool IsStereo() const { return props.formatFlags & kStereoPackingMask; }

  // The display aspect, if the props give one, stays as it is.
  BasicImage SubPicture(const Rect& rect) const;
  BasicImage BottomRows(int rows) const;
  // One field as a progressive picture of the frame's shape.
  BasicImage Field(int parity) const;
  // Narrows a stereo pair to one picture, and leaves any other image alone.
  HRESULT SelectEye(Eye eye);
};

using Image = BasicImage<uint8_t>;
using ConstImage = BasicImage<const uint8_t>;

// The bytes of a buffer for such a picture.
int64_t ImageSizeFromProps(const VideoProps& props);

// The row parity of a frame's first (0) or second (1) field in time.
constexpr int FieldParity(int fieldOrder, int index) { return fieldOrder < 0 ? 1 - index : index; }

// The move that gives a scaled picture the target's field order. An unscaled one goes the other
// way.
RowShift FieldOrderShift(int sourceOrder, const VideoProps& target);

}  // namespace zd
