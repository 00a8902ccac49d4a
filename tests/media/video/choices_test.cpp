// What the converter decides before it touches a pixel: rectangles, methods and options.
#include "media/video/geometry.h"
#include "media/video/options.h"
#include "media/video/scaling_method.h"
#include "proptree/node.h"
#include "tests/media/video/canvas.h"

#include <gtest/gtest.h>

namespace zd::test {
namespace {

using enum imaging::Interpolation;

// Fills in only what the rectangles depend on, so two cases can differ in nothing but size, aspect
// and mode. An aspect of 0:0 stands for square pixels, as the case with side bars shows.
VideoProps Shaped(int width, int rows, int16_t aspectX, int16_t aspectY,
                  AspectMode mode = AspectMode::Auto) {
  return {
      .width = width, .height = rows, .aspectX = aspectX, .aspectY = aspectY, .aspectMode = mode};
}

TEST(Geometry, RectanglesFollowTheAspectMode) {
  using enum AspectMode;
  const VideoProps hd = Shaped(1920, 1080, 16, 9);
  const VideoProps pal = Shaped(720, 576, 4, 3);
  const Rect wholeHd = {0, 0, 1920, 1080};
  const Rect wholePal = {0, 0, 720, 576};
  const struct {
    const char* name;
    VideoProps source, target;
    // Left, top, right and bottom, the last two just outside the picture. A 16:9 picture in a 4:3
    // one of 576 rows takes 576 * 3 / 4 = 432 of them, which leaves bars of 72 and the rows 72 to
    // 504. Under Centre, 726 columns against 720 give margins of 3, raised to 4, hence 4 to 722.
    Rect from, to;
  } cases[] = {
      {"wider is letterboxed", hd, pal, wholeHd, {0, 72, 720, 504}},
      {"narrower is cut", pal, hd, {0, 72, 720, 504}, wholeHd},
      {"narrower and taller gets side bars",
       Shaped(1080, 1920, 0, 0),
       hd,
       {0, 0, 1080, 1920},
       {656, 0, 1264, 1080}},
      {"nearly as wide is centred", Shaped(2048, 1080, 256, 135), hd, {64, 0, 1984, 1080}, wholeHd},
      {"half the rows stay inside", Shaped(1920, 540, 32, 9), hd, {0, 0, 1920, 540}, wholeHd},
      {"the target's mode", pal, Shaped(1920, 1080, 16, 9, Fit), wholePal, {240, 0, 1680, 1080}},
      {"the source's mode wins", Shaped(720, 576, 4, 3, Stretch), Shaped(1920, 1080, 16, 9, Fit),
       wholePal, wholeHd},
      {"margins are raised to even",
       Shaped(720, 576, 4, 3, Centre),
       Shaped(726, 570, 4, 3),
       {0, 4, 720, 572},
       {4, 0, 722, 570}},
  };
  for (const auto& [name, source, target, from, to] : cases) {
    const RectPair rects = ComputeTargetRects(source, target);
    EXPECT_EQ(rects.source, from) << name;
    EXPECT_EQ(rects.target, to) << name;
  }
  // A source without size or aspect must give an empty pair, which callers can test for.
  EXPECT_TRUE(ComputeTargetRects(Shaped(0, 0, 0, 0), hd).IsEmpty());
}

// The last digit picks the filter and ten more adds field awareness: 3 and 13 are both Linear, and
// only 13 has the flag.
TEST(ScalingMethod, QualityNamesTheFilterAndFromTenOnFieldAwareness) {
  const std::pair<int, ScalingMethod> cases[] = {
      {0, {Nearest}},        {3, {Linear}},        {7, {CubicSharp}},        {9, {Lanczos}},
      {10, {Nearest, true}}, {13, {Linear, true}}, {16, {CubicCrisp, true}}, {19, {Lanczos, true}}};
  for (const auto& [quality, method] : cases) {
    EXPECT_EQ(ScalingMethod::FromQuality(quality), method) << quality;
  }
}

TEST(ScalingMethod, AutoChoosesByScanHeightAndRate) {
  const XMLNodePtr options = CreateNode(L"props");
  const auto resolve = [&](uint32_t from, uint32_t to, FieldSelector field = FieldSelector::Frame) {
    return ResolveScalingMethod(options.Get(), VideoPropsFromFormat(from), VideoPropsFromFormat(to),
                                field);
  };
  // With no option set the quality is 2, even for an interlaced source; the choice by format
  // starts with "auto" below.
  EXPECT_EQ(resolve(eMVF_HD1080_50i, eMVF_PAL), ScalingMethod::FromQuality(2));

  options->Set(kScalingQuality.key, L"auto");
  // Interlaced sources that lose rows get a field-aware quality, 16 or 18; with as many rows or
  // more they get 4. Progressive 4K gets 4 at half the height and 8 at a third of it.
  const struct {
    uint32_t from, to;
    int quality;
  } cases[] = {{eMVF_HD1080_50i, eMVF_PAL, 18},       {eMVF_PAL, eMVF_NTSC, 16},
               {eMVF_PAL, eMVF_HD1080_50i, 4},        {eMVF_HD1080_50i, eMVF_HD720_50p, 16},
               {eMVF_HD1080_50i, eMVF_HD1080_25p, 4}, {eMVF_4K_UHD_25p, eMVF_HD1080_25p, 4},
               {eMVF_4K_UHD_50p, eMVF_HD720_50p, 8}};
  for (const auto& [from, to, quality] : cases) {
    EXPECT_EQ(resolve(from, to), ScalingMethod::FromQuality(quality)) << from << " to " << to;
  }
  // The size stays the same here, but a single field has only half the rows, so the result is
  // field-aware.
  EXPECT_EQ(resolve(eMVF_PAL, eMVF_PAL, FieldSelector::First), ScalingMethod::FromQuality(18));
}

TEST(Options, CropTextHoldsOneToFourNumbers) {
  // Margins are left, top, right, bottom. One number serves all sides, two serve across and down,
  // and a third is the bottom alone. Numbers after the fourth are dropped, 0x and a leading 0
  // switch the base, and a minus counts only directly before a digit.
  const std::pair<const wchar_t*, CropMargins> cases[] = {
      {L"8", {8, 8, 8, 8}},          {L"8,4", {8, 4, 8, 4}},
      {L"1 2 3", {1, 2, 1, 3}},      {L"l=1;t=2;r=3;b=4;5", {1, 2, 3, 4}},
      {L"0x10 010", {16, 8, 16, 8}}, {L"5 - 3", {5, 3, 5, 3}},
      {L"5 -3-", {5, -3, 5, -3}},    {L"none", {}}};
  for (const auto& [text, margins] : cases) EXPECT_EQ(ParseCropText(text), margins) << text;
}

TEST(Options, TheFirstNodeWinsWhereItHasAKnownValue) {
  const XMLNodePtr hints = CreateNode(L"hints");
  const XMLNodePtr settings = CreateNode(L"props");
  settings->Set(kCrop, L"2");
  settings->Set(kMirror, L"VERT");
  settings->Set(kRotate, L"left");

  // An empty crop and an unknown word count as not set, so the second node's 2 and VERT apply.
  // Case doesn't matter.
  hints->Set(kCrop, L"");
  hints->Set(kMirror, L"sideways");
  hints->Set(kRotate, L"Right");
  TransformOptions options = ReadTransformOptions(hints.Get(), settings.Get());
  EXPECT_EQ(options.crop.left, 2);
  EXPECT_EQ(options.mirror, imaging::Reverse::Rows);
  EXPECT_EQ(options.rotate, imaging::Turn::Right);

  // A crop of 0 is a value and hides the 2 of the second node. An empty mirror text is a value
  // too, meaning no mirroring, unlike the empty crop above.
  hints->Set(kCrop, L"0");
  hints->Set(kMirror, L"");
  options = ReadTransformOptions(hints.Get(), settings.Get());
  EXPECT_EQ(options.crop, CropMargins{});
  EXPECT_FALSE(options.mirror);
}

}  // namespace
}  // namespace zd::test
