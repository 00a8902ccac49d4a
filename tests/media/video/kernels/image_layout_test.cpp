/*
 * Checks how a picture's format, size and optional stride turn into plane offsets, row bytes,
 * pixel positions and a total size. One table drives these results, with planes listed by role and
 * not by place in memory, so kYV12 has its last two offsets swapped against kI420.
 */
#include "media/video/kernels/image_layout.h"

#include <gtest/gtest.h>

namespace zd {
namespace {

TEST(ImageLayout, FindsPlanesAndPixelsByRole) {
  using enum View422;
  const struct {
    ImageFormat image;
    View422 view;
    PlaneLayout layout;
    PlaneOffsets pixel;  // Of column 4 in row 2.
    int64_t bytes;
  } cases[] = {
      {{kI420, 6, 4, 8}, Packed, {{0, 32, 40}, {8, 4, 4}}, {20, 6, 6}, 48},
      {{kYV12, 8, 4}, Packed, {{0, 40, 32}, {8, 4, 4}}, {20, 6, 6}, 48},
      {{kHDYC, 8, 4}, Packed, {{}, {16}}, {40}, 64},
      {{kYUY2, 8, 4}, Planar, {{0, 32, 48}, {8, 4, 4}}, {20, 10, 10}, 64},
      {{kYVYU, 8, 4}, Planar, {{0, 48, 32}, {8, 4, 4}}, {20, 10, 10}, 64},
      {{kRGB24, 5, 4}, Planar, {{}, {16}, true}, {44}, 64},
      {{kARGB32, 5, -4}, Packed, {{}, {20}}, {56}, 80},
      {{kRGB8, 5, -4}, Packed, {{}, {8}}, {14}, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image.fourcc);
    const PlaneLayout layout = GetPlaneLayout(c.image, c.view).value();
    EXPECT_EQ(layout.offsets, c.layout.offsets);
    EXPECT_EQ(layout.rowBytes, c.layout.rowBytes);
    EXPECT_EQ(layout.bottomUp, c.layout.bottomUp);
    EXPECT_EQ(ImagePixelOffset(c.image, 4, 2, c.view), c.pixel);
    EXPECT_EQ(ImageByteSize(c.image), c.bytes);
  }
  // Pixel 13 lies in the third group of six, so the answer is that group's start, 2 * 16 = 32.
  // kR210 has 4 bytes a pixel, hence 13 * 4 = 52.
  EXPECT_EQ(ImagePixelOffset({kV210, 50, 4}, 13, 2), (PlaneOffsets{2 * 256 + 32}));
  EXPECT_EQ(ImagePixelOffset({kR210, 65, 4}, 13, 2), (PlaneOffsets{2 * 512 + 52}));
}

TEST(ImageLayout, KnowsNothingOfOtherFormatsOrImpossibleSizes) {
  // After two formats without a layout come an odd width for paired pixels, a stride of 9 that has
  // no whole half for chroma, a negative width, and a stride of 6 where eight pixels need 32
  // bytes.
  for (const ImageFormat& image : {ImageFormat{kNV12, 8, 4},
                                   {kRGB565, 8, 4},
                                   {kUYVY, 7, 4},
                                   {kI420, 8, 4, 9},
                                   {kRGB32, -8, 4},
                                   {kRGB32, 8, 4, 6}}) {
    EXPECT_FALSE(GetFormatTraits(image));
    EXPECT_FALSE(GetPlaneLayout(image));
    EXPECT_FALSE(ImagePixelOffset(image, 0, 0));
  }
}

}  // namespace
}  // namespace zd
