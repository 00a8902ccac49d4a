/*
 * Runs the full conversion, with scaling, aspect modes, fields, stereo and v210, through one
 * shared fixture. Tests paint a source canvas, convert it at a chosen quality and check the
 * target's pixels, often once without and once with field awareness, since the two take different
 * paths. Expected values come from painting the target directly, from reference pictures, or from
 * arithmetic on rows and columns. Failures are part of the contract too: they must return their
 * code and leave the target's dirt in place.
 */
#include "media/video/converter_context.h"
#include "media/video/results.h"
#include "tests/media/video/canvas.h"
#include "tests/pictures/pictures.h"
#include "tests/support/results.h"

namespace zd::test {
namespace {

constexpr int kLinear = 2;
constexpr int kCubic = 4;
// Ten more than kLinear: the same filter, made field-aware.
constexpr int kFieldAwareLinear = 12;
constexpr int kFieldAwareArea = 18;
// For tests whose result must hold with and without field awareness.
constexpr int kBothPaths[] = {kLinear, kFieldAwareLinear};
constexpr FourCC kScalable[] = {kUYVY,  kHDYC,   kYUY2, kYVYU, kRGB24,
                                kRGB32, kARGB32, kI420, kYV12, kNV12};
// Two bytes are enough, as Repeats runs the pattern over the whole picture: chroma 128, luma 16.
const Bytes kUyvyBlack = {128, 16};

// Holds two contexts that live as long as one test, so that several conversions in a test reuse
// the same context. Run uses the one with four threads; the one with a single thread serves as its
// control.
class Convert : public testing::Test {
 protected:
  // Returns the result unchecked, so that the same call serves tests of success and of failure.
  HRESULT Run(const Canvas& source, const Canvas& target, int quality = kLinear,
              Eye eye = Eye::Both) {
    return context_.Convert(source.Data(), target.Data(), source.props, target.props,
                            ScalingMethod::FromQuality(quality), eye);
  }

  // Converts with four threads and with one, into different dirt against either guard page.
  void ExpectWritesExactlyThePicture(const VideoProps& from, const VideoProps& to, int quality) {
    SCOPED_TRACE(NameOf(from.fourcc) + " to " + NameOf(to.fourcc) + " at quality " +
                 std::to_string(quality) + ", from width " + std::to_string(from.width));
    using enum GuardedBuffer::TightEnd;
    // The two sources get the same noise but differ in dirt, so reading source padding would make
    // the results differ. The targets differ in dirt as well, so a pixel left unwritten shows up
    // as 3 against 4. Between them the two pairs lie against a guard page at either end, which
    // catches access past the buffer.
    const Canvas source(from, 1, Back), twin(from, 2, Front);
    const Canvas target(to, 3, Back), other(to, 4, Front);
    PaintNoise(source.picture);
    PaintNoise(twin.picture);

    // NV12 on either side has no field-aware converter, so from quality 10 on the error is the
    // expected result and there are no pixels to compare.
    const bool unsupported = quality >= 10 && (from.fourcc == kNV12 || to.fourcc == kNV12);
    ASSERT_HR(Run(source, target, quality), unsupported ? kErrorNoConverter : S_OK);
    if (unsupported) return;
    ASSERT_OK(
        alone_.Convert(twin.Data(), other.Data(), from, to, ScalingMethod::FromQuality(quality)));
    EXPECT_TRUE(PixelsOf(target.picture) == PixelsOf(other.picture));
    EXPECT_TRUE(target.IsPaddingUntouched());
  }

  ConverterContext context_{4};
  ConverterContext alone_{1};
};

// Padding is added to the rowBytes already in the description, so that must be filled in before,
// as Custom's result is here.
VideoProps With(VideoProps props, AspectMode mode, int padding = 0) {
  props.aspectMode = mode;
  props.rowBytes += padding;
  return props;
}

TEST_F(Convert, WritesEveryPixelAndNothingElseForEveryPair) {
  using AspectMode::Centre, AspectMode::Fill, AspectMode::Fit, AspectMode::Stretch;
  using enum Scan;
  // Sizes are width and rows, with negative rows for bottom-up RGB. The shapes mix growing and
  // shrinking, scans, modes and padding, down to a source of 2 by 2.
  const struct {
    imaging::Size from, to;
    Scan fromScan, toScan;
    AspectMode mode;
    int padding;
  } shapes[] = {
      {{38, 140}, {22, -102}, TopFirst, BottomFirst, Fit, 8},
      {{30, -46}, {50, 134}, BottomFirst, Progressive, Fill, 0},
      {{21, 135}, {45, -71}, Progressive, Progressive, Fit, 4},
      {{26, 70}, {26, 90}, TopFirst, TopFirst, Stretch, 0},
      {{24, 20}, {36, 24}, TopFirst, BottomFirst, Centre, 4},
      {{2, 2}, {4, 6}, Progressive, TopFirst, Stretch, 0},
  };
  for (const auto& [from, to, fromScan, toScan, mode, padding] : shapes) {
    for (const FourCC source : kScalable) {
      for (const FourCC target : kScalable) {
        const auto props = [&](FourCC code, imaging::Size size, Scan scan) {
          // YUV pictures need an even width, as two pixels share their chroma; clearing the lowest
          // bit turns 21 into 20 and 45 into 44.
          const int width = IsRGB(code) ? size.width : size.width & ~1;
          return With(Custom(code, width, size.height, scan), mode, padding);
        };
        for (const int quality : {kCubic, kFieldAwareArea}) {
          ExpectWritesExactlyThePicture(props(source, from, fromScan), props(target, to, toScan),
                                        quality);
        }
      }
    }
  }
}

TEST_F(Convert, KeepsColoursAndTheirPlacesForEveryPair) {
  // Gives the top left quarter a colour of its own, so that a picture turned over or mirrored
  // fails as surely as one with wrong colours. Colours are written as alpha, blue, green, red.
  const auto paint = [](const Picture& picture) {
    FillColor(picture, 0xFF30C060);
    FillColor(picture.Crop({0, 0, picture.size.width / 2, picture.size.height / 2}), 0xFF4030D0);
  };
  for (const int quality : kBothPaths) {
    for (const FourCC from : kScalable) {
      for (const FourCC to : kScalable) {
        // Bottom-up RGB24 sources and RGB32 targets make pairs with opposite row directions part
        // of the run.
        const Canvas source(Custom(from, 48, from == kRGB24 ? -48 : 48));
        const Canvas target(Custom(to, 32, to == kRGB32 ? -24 : 24));
        // Painted directly in the target's format, so the expected bytes never pass through the
        // converter.
        const Canvas expected(target.props);
        paint(source.picture);
        paint(expected.picture);
        // The missing converter is excused only on the field-aware path; at quality 2 every pair
        // has to work.
        if (Run(source, target, quality) == kErrorNoConverter && quality >= 10) continue;

        // The colours meet at column 16 and row 12, where scaling mixes them. These corners stay
        // clear of that seam: the first lies in the quarter, the other two in the background.
        for (const Rect corner : {Rect{0, 0, 8, 6}, Rect{24, 0, 32, 6}, Rect{0, 18, 8, 24}}) {
          const Bytes got = PixelsOf(target.picture, corner);
          const int size = static_cast<int>(got.size());
          // Both byte lists are treated as pictures one row high. The allowance of 4 covers
          // rounding on the way through another colour space.
          EXPECT_LE(
              LargestDifference({size, 1, got}, {size, 1, PixelsOf(expected.picture, corner)}), 4)
              << NameOf(from) << " to " << NameOf(to) << " at quality " << quality;
        }
      }
    }
  }
}

TEST_F(Convert, ScalesLumaAsFfmpegDoes) {
  const test::Image ripples = Reference("ripples.gray");
  const Canvas source(Custom(kUYVY, kReferenceSize.width, kReferenceSize.height));
  PaintLuma(source.picture, [&](int x, int y) { return ripples.At(x, y); });

  for (const auto& [quality, filter] :
       {std::pair{2, "bilinear"}, std::pair{4, "bicubic"}, std::pair{9, "lanczos"}}) {
    const Canvas target(Custom(kI420, 214, 120));
    ASSERT_OK(Run(source, target, quality));
    // The luma plane comes first in I420, and its rows of 214 bytes follow each other without a
    // gap, so the first 214 * 120 bytes are the grey picture.
    const test::Image luma = {214, 120, Bytes(target.Data(), target.Data() + 214 * 120)};
    EXPECT_GE(Psnr(luma, Reference(filter + std::string("_214x120.gray"), 120)), 45) << filter;
  }
}

TEST_F(Convert, LetterboxesHdIntoPal) {
  const Canvas source(VideoPropsFromFormat(eMVF_HD1080_25p, kUYVY));
  const Canvas target(VideoPropsFromFormat(eMVF_PAL));
  PaintPattern(source.picture, {100, 180, 150, 180});
  ASSERT_OK(Run(source, target));
  // 16:9 in a 4:3 raster of 576 rows takes 432 rows, with 72 above and 72 below.
  EXPECT_TRUE(Repeats(target.picture.Rows(0, 72), kUyvyBlack));
  EXPECT_TRUE(Repeats(target.picture.Rows(72, 504), {100, 180, 150, 180}));
  EXPECT_TRUE(Repeats(target.picture.Rows(504, 576), kUyvyBlack));
}

TEST_F(Convert, NeverMixesTheFieldsOfAFrame) {
  const Canvas pal(VideoPropsFromFormat(eMVF_PAL));
  const Canvas hd(VideoPropsFromFormat(eMVF_HD1080_50i, kUYVY));
  // Filling 16:9 from PAL cuts away 72 rows at the top and at the bottom. They are painted 235, so
  // if any of them reached the filter, the luma would leave the exact values expected below.
  PaintFields(pal.picture, 235, 235);
  // Row 72 is even, so field 0 of the part is also field 0 of the whole picture.
  PaintFields(pal.picture.Rows(72, 504), 200, 50);
  ASSERT_OK(Run(pal, hd));
  EXPECT_TRUE(LumaWithin(hd.picture.Field(0), 200, 200));
  EXPECT_TRUE(LumaWithin(hd.picture.Field(1), 50, 50));

  const Canvas progressive(VideoPropsFromFormat(eMVF_HD720_50p, kUYVY));
  ASSERT_OK(Run(hd, progressive));
  // A progressive target is made from the first field alone, here the upper one with 200.
  EXPECT_TRUE(LumaWithin(progressive.picture, 200, 200));

  ASSERT_OK(Run(hd, pal, kFieldAwareArea));
  // Scaling down may round one level lower. The picture is back in rows 72 to 504, between fresh
  // bars.
  EXPECT_TRUE(LumaWithin(pal.picture.Rows(72, 504).Field(0), 199, 200));
  EXPECT_TRUE(LumaWithin(pal.picture.Rows(72, 504).Field(1), 49, 50));
  EXPECT_TRUE(Repeats(pal.picture.Rows(0, 72), kUyvyBlack));
}

TEST_F(Convert, ShrinkingInterlacedWithAWideFilterIsFieldAwareUnasked) {
  const Canvas source(Custom(kUYVY, 16, 64, Scan::TopFirst));
  PaintNoise(source.picture);
  // Makes a new target with the same dirt each time, so the returned buffers differ only where the
  // conversions do.
  const auto pixels = [&](int quality) {
    const Canvas target(Custom(kUYVY, 12, 40, Scan::TopFirst));
    EXPECT_OK(Run(source, target, quality));
    return target.Buffer();
  };
  // Quality 5 must give the bytes of 15, so it is field-aware without being asked. The narrower
  // filter of 4 stays on its own path and differs from 14.
  EXPECT_TRUE(pixels(5) == pixels(15));
  EXPECT_FALSE(pixels(4) == pixels(14));
}

TEST_F(Convert, KeepsTheChromaOfEachFieldUnderABarOfTwoRows) {
  // 32 by 24 fitted into 16 by 16 takes 12 rows, which leaves bars of two rows, or a single chroma
  // row. The picture's chroma therefore starts on row 1, which belongs to the lower field.
  const Canvas source(With(Custom(kI420, 32, 24, Scan::TopFirst), AspectMode::Fit));
  FillColor(source.picture.Field(0), 0x0000FF);
  FillColor(source.picture.Field(1), 0xFF0000);
  for (const int quality : kBothPaths) {
    const Canvas target(Custom(kYV12, 16, 16, Scan::TopFirst));
    ASSERT_OK(Run(source, target, quality));
    // Rows 0 and 7 are bars. Even chroma rows belong to the upper, red field with V at 240, odd
    // ones to the lower, blue field with V at 110.
    for (int row = 1; row < 7; ++row) {
      EXPECT_NEAR(*target.picture.planes[2].rows.Row(row), row % 2 ? 110 : 240, 1) << quality;
    }
  }
}

TEST_F(Convert, ScalingIntoTheOtherFieldOrderMovesThePictureDown) {
  const Canvas source(Custom(kUYVY, 8, 6, Scan::TopFirst));
  PaintLuma(source.picture, [](int, int y) { return 10 + y; });
  for (const int quality : kBothPaths) {
    const Canvas target(Custom(kUYVY, 4, 6, Scan::BottomFirst));
    ASSERT_OK(Run(source, target, quality));
    // Here the first row is repeated and the last one lost, while ConvertBuffer moves the picture
    // up for the same pair of field orders.
    EXPECT_EQ(LumaColumn(target.picture, 0), (std::vector{10, 10, 11, 12, 13, 14})) << quality;
  }
}

TEST_F(Convert, FieldTargetsGetTheFieldsInTheirOrderOfTime) {
  const Canvas source(Custom(kYUY2, 16, 16, Scan::BottomFirst));
  PaintFields(source.picture, 200, 50);
  for (const int quality : kBothPaths) {
    const VideoProps props = Custom(kUYVY, 8, 12, Scan::BottomFirst);
    const Canvas frame(props), first(props), second(props);
    // The three targets are the whole frame, the earlier field and the later field. With the
    // bottom field first the earlier one is the lower, painted 50, and each field fills a whole
    // picture of its own.
    ASSERT_OK(context_.Convert(source.Data(), {frame.Data(), first.Data(), second.Data()},
                               source.props, props, ScalingMethod::FromQuality(quality)));
    EXPECT_TRUE(LumaWithin(frame.picture.Field(0), 199, 200));
    EXPECT_TRUE(LumaWithin(first.picture, 49, 50));
    EXPECT_TRUE(LumaWithin(second.picture, 199, 200));
  }

  const Canvas progressive(Custom(kYUY2, 16, 16));
  const Canvas first(Custom(kUYVY, 8, 12), 1), second(first.props, 2);
  PaintNoise(progressive.picture);
  // A null frame leaves that output out. A progressive source has one moment only, so both fields
  // must be equal in spite of their different dirt.
  ASSERT_OK(context_.Convert(progressive.Data(), {nullptr, first.Data(), second.Data()},
                             progressive.props, first.props,
                             ScalingMethod::FromQuality(kFieldAwareLinear)));
  EXPECT_EQ(first.Buffer(), second.Buffer());
}

TEST_F(Convert, BarsOfRgbAreBlackWithTheAlphaOfTheirPath) {
  // The alpha of the bars depends on the path: 255 for ARGB that keeps its size and for UYVY at
  // quality 2, 0 for ARGB that is scaled and for UYVY on the field-aware path.
  const struct {
    FourCC source;
    int width, quality;
    uint8_t alpha;
  } cases[] = {{kARGB32, 16, kLinear, 255},
               {kARGB32, 32, kLinear, 0},
               {kUYVY, 32, kLinear, 255},
               {kUYVY, 32, kFieldAwareLinear, 0}};
  for (const auto& [fourcc, width, quality, alpha] : cases) {
    const Canvas source(With(Custom(fourcc, width, width / 2), AspectMode::Fit));
    const Canvas target(Custom(kARGB32, 16, 16));
    ASSERT_OK(Run(source, target, quality));
    // Sources twice as wide as high take 8 of the 16 rows, so the lower bar is rows 12 to 16.
    EXPECT_TRUE(Repeats(target.picture.Rows(12, 16), {0, 0, 0, alpha})) << width << ' ' << quality;
  }
}

TEST_F(Convert, CentresAndCutsV210BetweenItsGroups) {
  for (const auto& [from, to] : {std::pair{kV210, kV210}, {kV210, kYUY2}, {kUYVY, kV210}}) {
    // The margins are 64, 64 and 2 pixels. None is a multiple of the six pixels in a v210 group,
    // so every picture edge falls inside a group.
    for (const auto& [fromWidth, toWidth] : {std::pair{2048, 1920}, {1280, 1408}, {20, 24}}) {
      const Canvas plain(Custom(kUYVY, fromWidth, 2));
      const Canvas source(With(Custom(from, fromWidth, 2), AspectMode::Centre));
      const Canvas target(Custom(to, toWidth, 2));
      const Canvas result(Custom(kUYVY, toWidth, 2));
      PaintNoise(plain.picture);
      // The noise is made in UYVY, brought into the source's format, converted and brought back,
      // so the comparison is between 8-bit pixels that have to survive exactly.
      ASSERT_OK(Run(plain, source));
      ASSERT_OK(Run(source, target));
      ASSERT_OK(Run(target, result));

      const int common = std::min(fromWidth, toWidth);
      // The shared columns, centred in a picture of the given width. From 2048 to 1920 that is 64
      // to 1984 of the source and 0 to 1920 of the target, where both bars are empty.
      const auto middle = [&](int width) {
        return Rect{(width - common) / 2, 0, (width + common) / 2, 2};
      };
      const Rect shown = middle(toWidth);
      EXPECT_TRUE(PixelsOf(result.picture, shown) == PixelsOf(plain.picture, middle(fromWidth)));
      EXPECT_TRUE(Repeats(result.picture.Crop({0, 0, shown.left, 2}), kUyvyBlack));
      EXPECT_TRUE(Repeats(result.picture.Crop({shown.right, 0, toWidth, 2}), kUyvyBlack));
    }
  }
}

TEST_F(Convert, ScalesV210AndGreySources) {
  for (const int quality : kBothPaths) {
    const Canvas source(Custom(kV210, 20, 8)), target(Custom(kUYVY, 12, 8));
    FillColor(source.picture, 0x0000FF);
    ASSERT_OK(Run(source, target, quality));
    EXPECT_TRUE(Repeats(target.picture, {90, 82, 240, 82}));
  }
  // The source is never painted: its dirt of 90 is the picture. Fitted into 16 by 8 it becomes 8
  // by 8, with four black columns on either side.
  const Canvas grey(With(Custom(kRGB8, 4, 4), AspectMode::Fit), 90), wide(Custom(kRGB8, 16, 8));
  ASSERT_OK(Run(grey, wide, 8));
  EXPECT_TRUE(Repeats(wide.picture, {0, 0, 0, 0, 90, 90, 90, 90, 90, 90, 90, 90, 0, 0, 0, 0}));
}

TEST_F(Convert, SelectsOneEyeAndFillsBoth) {
  for (const FourCC fourcc : {kUYVY, kI420}) {
    for (const uint32_t packing : {kStereoSideBySide, kStereoTopBottom}) {
      VideoProps props = Custom(fourcc, 16, 16);
      props.formatFlags = packing;
      const Canvas pair(props), plain(Custom(kUYVY, 12, 12));
      // Reads one eye back into the plain picture. A result that isn't one even grey gives -1, so
      // a trace of the other eye fails the comparison.
      const auto eyeLuma = [&](Eye eye) {
        EXPECT_OK(Run(pair, plain, kLinear, eye));
        const int luma = Luma(plain.picture, 0, 0);
        return Repeats(plain.picture, {128, uint8_t(luma)}) ? luma : -1;
      };

      // Eye::Both fills the two halves with 60, then Eye::Second overwrites one of them with 180.
      // Reading with Eye::Both must still give the first eye, hence 60.
      PaintFields(plain.picture, 60, 60);
      ASSERT_OK(Run(plain, pair));
      PaintFields(plain.picture, 180, 180);
      ASSERT_OK(Run(plain, pair, kLinear, Eye::Second));
      EXPECT_EQ(Luma(pair.picture, 0, 0), 60);
      EXPECT_EQ(eyeLuma(Eye::Both), 60);
      EXPECT_EQ(eyeLuma(Eye::Second), 180);
    }
  }
}

TEST_F(Convert, TheTwoNtscRastersShareTheirBottomLines) {
  VideoProps digital = VideoPropsFromFormat(eMVF_NTSC);
  // The full raster has 486 rows, so the cut one lacks six. They are taken from the top and come
  // back black there.
  digital.height = 480;
  const Canvas full(VideoPropsFromFormat(eMVF_NTSC)), cut(digital), restored(full.props);
  PaintNoise(full.picture);

  ASSERT_OK(Run(full, cut));
  EXPECT_TRUE(PixelsOf(cut.picture) == PixelsOf(full.picture.Rows(6, 486)));
  ASSERT_OK(Run(cut, restored));
  EXPECT_TRUE(Repeats(restored.picture.Rows(0, 6), kUyvyBlack));
  EXPECT_TRUE(PixelsOf(restored.picture.Rows(6, 486)) == PixelsOf(cut.picture));
}

TEST_F(Convert, WhatCannotBeDoneIsAnErrorAndWritesNothing) {
  // The last case is a matter of size: 400 by 2 fitted into a width of 4 leaves a fiftieth of a
  // row, so there is nothing to draw.
  const struct {
    VideoProps from, to;
    HRESULT result;
  } cases[] = {
      {Custom(kUYVY, 12, 8), Custom(kV210, 24, 8), kErrorNoConverter},
      {Custom(kRGB32, 12, 8), Custom(kV210, 12, 8), kErrorNoConverter},
      {Custom(kR210, 12, 8), Custom(kR210, 24, 8), kErrorNoConverter},
      {Custom(kRGB565, 12, 8), Custom(kRGB32, 12, 8), kErrorNoConverter},
      {Custom(kRGB8, 12, 8), Custom(kUYVY, 12, 8), kErrorNoConverter},
      {Custom(kRGB32, 1, 8), Custom(kUYVY, 12, 8), E_INVALIDARG},
      {With(Custom(kUYVY, 400, 2), AspectMode::Fit), Custom(kUYVY, 4, 4), E_INVALIDARG},
  };
  for (const auto& [from, to, result] : cases) {
    for (const int quality : kBothPaths) {
      const Canvas source(from), target(to, 9);
      EXPECT_HR(Run(source, target, quality), result) << NameOf(from.fourcc);
      // A fresh canvas with the same dirt is what an untouched target looks like, padding
      // included.
      EXPECT_EQ(target.Buffer(), Canvas(to, 9).Buffer());
    }
  }

  const Canvas canvas(Custom(kUYVY, 4, 4));
  // Null pointers and an empty target description have codes of their own, apart from the missing
  // converter.
  EXPECT_HR(context_.Convert(nullptr, canvas.Data(), canvas.props, canvas.props, {}), E_POINTER);
  EXPECT_HR(context_.Convert(canvas.Data(), nullptr, canvas.props, canvas.props, {}), E_POINTER);
  EXPECT_HR(context_.Convert(canvas.Data(), canvas.Data(), canvas.props, {}, {}), E_INVALIDARG);
}

}  // namespace
}  // namespace zd::test
