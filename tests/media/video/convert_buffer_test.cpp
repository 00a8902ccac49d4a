/*
 * Converts between pixel formats at one size, without scaling, and compares the bytes with worked
 * values or with a second conversion. Each test paints a source canvas, passes it with a dirty
 * target to the local helper, and reads the target back through its picture. The dirt matters: it
 * shows which pixels were written and that a refused pair left the target alone. Field order is
 * handled here as well, by moving whole rows.
 */
#include "media/video/converter_context.h"
#include "media/video/results.h"
#include "tests/media/video/canvas.h"
#include "tests/support/results.h"

namespace zd::test {
namespace {

// Builds a new context for each call, so no state passes from one conversion to the next.
HRESULT ConvertBuffer(const Canvas& source, const Canvas& target, int threads = 4) {
  return ConverterContext(threads).ConvertBuffer(source.Data(), target.Data(), source.props,
                                                 target.props);
}

TEST(ConvertBuffer, TurnsBottomUpRowsOverAndUsesBt709ForHdyc) {
  const Canvas source(Custom(kRGB32, 4, -2));
  const Bytes whiteThenRed = {255, 255, 255, 0, 0, 0, 255, 0};
  // Each row has 16 bytes, so i / 16 picks the colour and i % 4 the byte within the pixel. White
  // comes first in memory, and with negative rows that is the bottom row, so red is expected on
  // top.
  for (int i = 0; i < 32; ++i) source.Data()[i] = whiteThenRed[i / 16 * 4 + i % 4];
  const Canvas target(Custom(kHDYC, 4, 2));

  ASSERT_OK(ConvertBuffer(source, target));
  EXPECT_TRUE(Repeats(target.picture.Rows(0, 1), {102, 63, 240, 63}));
  EXPECT_TRUE(Repeats(target.picture.Rows(1, 2), {127, 236, 128, 236}));
}

TEST(ConvertBuffer, PacksAV210RowThatEndsInsideAGroup) {
  const Canvas source(VideoPropsFromFormat(eMVF_HD720_50p));
  PaintPattern(source.picture, {102, 63, 240, 63});
  const Canvas target(VideoPropsFromFormat(eMVF_HD720_50p, kV210));

  ASSERT_OK(ConvertBuffer(source, target));
  // 1280 pixels are 213 groups of six and two more. Each word holds three samples of ten bits,
  // lowest first, each four times its 8-bit value: 0x3C03F198 is 408, 252 and 960, from 102, 63
  // and 240.
  const auto* words = reinterpret_cast<const uint32_t*>(target.picture.planes[0].rows.Row(719));
  EXPECT_EQ(std::vector(words, words + 4),
            (std::vector<uint32_t>{0x3C03F198, 0x0FC660FC, 0x1983F3C0, 0x0FCF00FC}));
  EXPECT_TRUE(Repeats(target.picture, {102, 63, 240, 63}));
}

TEST(ConvertBuffer, YvyuConvertsLikeTheSameUyvy) {
  // Wide enough to take more than one piece of a row.
  const Canvas uyvy(Custom(kUYVY, 2000, 3));
  const Canvas yvyu(Custom(kYVYU, 2000, 3));
  PaintNoise(uyvy.picture);
  ASSERT_OK(ConvertBuffer(uyvy, yvyu));
  const uint8_t* const u = uyvy.Data();
  // The first UYVY pair is U, Y0, V, Y1, and YVYU stores it as Y0, V, Y1, U.
  EXPECT_EQ(PixelsOf(yvyu.picture, {0, 0, 2, 1}), (Bytes{u[1], u[2], u[3], u[0]}));

  for (const FourCC fourcc : {kRGB24, kARGB32, kYUY2, kYVYU, kV210}) {
    const Canvas expected(Custom(fourcc, 2000, 3));
    const Canvas target(expected.props);
    ASSERT_OK(ConvertBuffer(uyvy, expected));
    ASSERT_OK(ConvertBuffer(yvyu, target));
    // Whole buffers can be compared because both canvases start with the same dirt, padding
    // included.
    EXPECT_TRUE(target.Buffer() == expected.Buffer()) << NameOf(fourcc);
  }
}

TEST(ConvertBuffer, OppositeFieldOrdersMoveThePictureByOneRow) {
  const struct {
    Scan from, to;
    // Changing the order from top to bottom first moves the rows up and repeats the last one; the
    // reverse moves them down and repeats the first. A progressive target gets the rows as they
    // are.
    std::vector<int> rows;
  } cases[] = {{Scan::TopFirst, Scan::BottomFirst, {11, 12, 13, 13}},
               {Scan::BottomFirst, Scan::TopFirst, {10, 10, 11, 12}},
               {Scan::TopFirst, Scan::Progressive, {10, 11, 12, 13}}};
  for (const auto& [from, to, rows] : cases) {
    const Canvas source(Custom(kUYVY, 2, 4, from));
    const Canvas target(Custom(kYVYU, 2, 4, to));
    PaintLuma(source.picture, [](int, int y) { return 10 + y; });
    ASSERT_OK(ConvertBuffer(source, target));
    EXPECT_EQ(LumaColumn(target.picture, 1), rows);
  }
}

TEST(ConvertBuffer, ConvertsTheSizeThatBothPicturesHave) {
  const Canvas source(Custom(kRGB24, 3, 200));
  // The common size is 3 by 130, so columns 3 and 4 must keep the dirt of 7.
  const Canvas target(Custom(kRGB32, 5, 130), 7);
  PaintPattern(source.picture, {1, 2, 3});
  ASSERT_OK(ConvertBuffer(source, target));
  EXPECT_TRUE(Repeats(target.picture.Crop({0, 0, 3, 130}), {1, 2, 3, 255}));
  EXPECT_TRUE(Repeats(target.picture.Crop({3, 0, 5, 130}), {7}));
}

TEST(ConvertBuffer, ReportsAPairThatItCannotConvert) {
  const struct {
    FourCC from, to;
    HRESULT result;
  } cases[] = {{kI420, kUYVY, kErrorNoConverter},
               {kUYVY, kR210, kErrorNoConverter},
               {kRGB32, kV210, E_FAIL},
               {kR210, kR210, S_OK}};
  for (const auto& [from, to, result] : cases) {
    const Canvas source(Custom(from, 12, 256), 1);
    const Canvas target(Custom(to, 12, 256), 2);
    EXPECT_HR(ConvertBuffer(source, target), result) << NameOf(from) << " to " << NameOf(to);
    // The source is filled with 1 and the target with 2, so the first byte tells a copy from an
    // untouched target.
    EXPECT_EQ(target.Data()[0], SUCCEEDED(result) ? 1 : 2);
  }
}

}  // namespace
}  // namespace zd::test
