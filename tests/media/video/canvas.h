// Pictures for the converter's tests, and plain ways to paint and read them.
#pragma once

#include "media/video/fill.h"
#include "media/video/image.h"
#include "tests/support/guarded_buffer.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace zd {

void PrintTo(const Rect& rect, std::ostream* out);

}  // namespace zd

namespace zd::test {

using Bytes = std::vector<uint8_t>;

// Of no standard format, and stretched onto whatever it is converted to. RGB is top-down unless the
// rows are negative.
VideoProps Custom(FourCC fourcc, int width, int rows, Scan scan = Scan::Progressive);

std::string NameOf(FourCC fourcc);

// A dirty buffer of exactly the picture's size against a guard page.
class Canvas {
 public:
  explicit Canvas(const VideoProps& description, uint8_t dirt = GuardedBuffer::kDirt,
                  GuardedBuffer::TightEnd tight = GuardedBuffer::TightEnd::Back);

  uint8_t* Data() const { return buffer_.Data(); }
  Bytes Buffer() const { return {buffer_.Bytes().begin(), buffer_.Bytes().end()}; }
  // Whether every byte that belongs to no pixel is still dirt.
  bool IsPaddingUntouched() const;

  const VideoProps props;
  Image image;
  const Picture& picture = image.picture;

 private:
  GuardedBuffer buffer_;
  uint8_t dirt_;
};

// The bytes of all pixels, plane by plane from the top row; v210 as UYVY.
Bytes PixelsOf(const ConstPicture& picture);
Bytes PixelsOf(const ConstPicture& picture, const Rect& rect);

// Whether the pixels' bytes repeat the pattern.
bool Repeats(const ConstPicture& picture, const Bytes& pattern);

// Of YUV pictures other than v210.
int Luma(const ConstPicture& picture, int x, int y);
std::vector<int> LumaColumn(const ConstPicture& picture, int x);

void PaintNoise(const Picture& picture);
void PaintPattern(const Picture& picture, const Bytes& pattern);
// Greys, for YUV pictures other than v210.
void PaintLuma(const Picture& picture, const std::function<int(int x, int y)>& luma);
void PaintFields(const Picture& picture, int upperLuma, int lowerLuma);

// Whether the luma of all pixels lies in the range.
bool LumaWithin(const ConstPicture& picture, int lowest, int highest);

}  // namespace zd::test
