/*
 * Paints solid colours, bars around a rectangle and blended colours straight into pictures, then
 * compares the bytes with worked values. Canvases start dirty, so the dirt serves both as proof
 * that padding was left alone and as the background for blending. The v210 cases use widths and
 * edges that cut through its groups of six pixels.
 */
#include "tests/media/video/canvas.h"
#include "tests/support/results.h"

namespace zd::test {
namespace {

// From the top byte down: alpha 0x80, blue 0, green 0, red 255.
constexpr FillColour kRed = 0x800000FF;

TEST(Fill, PaintsEveryFormatAndLeavesThePaddingAlone) {
  // The bytes of R210 read 0x3AC10040 from the first on: ten bits each of red 940, green 64 and
  // blue 64, in video range.
  const std::pair<FourCC, Bytes> cases[] = {
      {kARGB32, {0, 0, 255, 0x80}},   {kRGB24, {0, 0, 255}},      {kRGB565, {0x00, 0xF8}},
      {kR210, {0x3A, 0xC1, 0, 0x40}}, {kUYVY, {90, 82, 240, 82}}, {kYUY2, {82, 90, 82, 240}},
      {kYVYU, {82, 240, 82, 90}},     {kV210, {90, 82, 240, 82}}};
  for (const auto& [fourcc, pattern] : cases) {
    // 14 pixels end two into a third v210 group, and the 16 extra bytes give each row padding to
    // check.
    VideoProps props = Custom(fourcc, 14, 3);
    props.rowBytes += 16;
    const Canvas canvas(props);
    FillColor(canvas.picture, kRed);
    EXPECT_TRUE(Repeats(canvas.picture, pattern)) << NameOf(fourcc);
    EXPECT_TRUE(canvas.IsPaddingUntouched()) << NameOf(fourcc);
  }

  const std::pair<FourCC, Bytes> chroma[] = {
      {kI420, {90, 90, 240, 240}}, {kYV12, {240, 240, 90, 90}}, {kNV12, {90, 240, 90, 240}}};
  for (auto [fourcc, expected] : chroma) {
    const Canvas canvas(Custom(fourcc, 4, 2));
    FillColor(canvas.picture, kRed);
    // The eight luma bytes of the 4 by 2 picture come before the chroma.
    expected.insert(expected.begin(), 8, 82);
    EXPECT_EQ(canvas.Buffer(), expected) << NameOf(fourcc);
  }
}

TEST(Fill, BarsEndInsideAV210Group) {
  // The left edges 2, 4 and 8 and the right edges 4 and 20 fall inside a group, so bars and kept
  // pixels share words there; 18 is a group's end.
  for (const Rect kept : {Rect{2, 1, 4, 2}, Rect{4, 1, 20, 2}, Rect{8, 1, 18, 2}}) {
    const Canvas canvas(Custom(kV210, 22, 3));
    PaintNoise(canvas.picture);
    const Bytes before = PixelsOf(canvas.picture, kept);
    FillAround(canvas.picture, kept, kClearBlack);

    EXPECT_EQ(PixelsOf(canvas.picture, kept), before);
    for (const Rect bar :
         {Rect{0, 0, kept.left, 3}, Rect{kept.right, 0, 22, 3}, Rect{0, 2, 22, 3}}) {
      EXPECT_TRUE(Repeats(canvas.picture.Crop(bar), {128, 16}));
    }
  }
}

TEST(Fill, BlendsInStepsOfA128th) {
  const Canvas canvas(Custom(kARGB32, 3, 2), 100);
  // 0.003 of 128 steps rounds to none, hence S_FALSE. 0.25 is 32 steps: 100 drops to 75, red adds
  // 63 and alpha 32.
  EXPECT_HR(FillPicture(canvas.picture, kRed, 0.003), S_FALSE);
  EXPECT_OK(FillPicture(canvas.picture, kRed, 0.25));
  EXPECT_TRUE(Repeats(canvas.picture, {75, 75, 75 + 63, 75 + 32}));
  EXPECT_OK(FillPicture(canvas.picture, kRed, 1.0));
  EXPECT_TRUE(Repeats(canvas.picture, {0, 0, 255, 0x80}));
  EXPECT_HR(FillPicture(Canvas(Custom(kV210, 6, 1)).picture, kRed, 0.5), E_NOTIMPL);
}

}  // namespace
}  // namespace zd::test
