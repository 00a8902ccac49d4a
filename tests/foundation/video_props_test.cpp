#include "foundation/video_props.h"

#include <gtest/gtest.h>

namespace zd::test {
namespace {

using enum Scan;

constexpr double kNtscRate = 30000.0 / 1001;

VideoProps Sized(int32_t width, int32_t height, double rate, Scan scan = Auto,
                 FourCC code = kHDYC) {
  return {.fourcc = code, .width = width, .height = height, .scan = scan, .rate = rate};
}

TEST(PixelFormat, RowAndPictureSizes) {
  const struct {
    ImageFormat image;
    int32_t rowBytes;
    int64_t frameBytes;
  } cases[] = {
      {{kUYVY, 720, 10}, 1440, 14400},  {{kV210, 1280, 10}, 3456, 34560},
      {{kR210, 720, -10}, 3072, 30720}, {{kRGB24, 3, 10}, 12, 120},
      {{kYUY2, 4, 10, 8}, 8, 160},      {{kNV12, 16, -10}, 16, 240},
      {{kI420, 16, 10, 32}, 16, 480},   {{kRGB565, 4, 10}, 8, 0},
      {{kMJPG, 16, 10}, 0, 0},          {{kRGB32, INT32_MAX, INT32_MIN}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    EXPECT_EQ(RowBytes(c.image.fourcc, c.image.width), c.rowBytes);
    EXPECT_EQ(ImageFormatFrameBytes(c.image), c.frameBytes);
  }
  EXPECT_EQ(PictureBytes({0, kY444, 16, 10}), 480);
  EXPECT_EQ(PropsRowBytes({0, kNV12, 16, 10}), 0);
}

TEST(VideoProps, ComeFromTheFormatTable) {
  EXPECT_EQ(VideoPropsFromFormat(eMVF_PAL),
            (VideoProps{eMVF_PAL, kUYVY, 720, 576, 1440, TopFirst, 4, 3, 0, 25}));
  EXPECT_EQ(VideoPropsFromFormat(0x120B, kRGB32),
            (VideoProps{0x120B, kRGB32, 3840, -1080, 15360, Progressive, 16, 9, 0, 25,
                        AspectMode::Auto, 0x1200}));
  EXPECT_EQ(VideoPropsFromFormat(0x80B).formatFlags, 0U);
}

TEST(VideoProps, EveryStandardFormatIsGuessedBack) {
  for (uint32_t format = eMVF_NTSC; format < eMVF_Disabled; ++format) {
    EXPECT_EQ(PropsGuessFormat(VideoPropsFromFormat(format, kRGB32), Blanking::Without), format);
  }
}

TEST(VideoProps, IndicesBeyondTheTableAreEmptyFormats) {
  for (uint32_t format = eMVF_Disabled + 1; format <= kFormatIndexMask; ++format) {
    VideoProps props{.format = format};
    EXPECT_EQ(FormatScanSign(props), 0);
    EXPECT_EQ(FormatFrameSize(format), FrameSize{});
    EXPECT_EQ(CompleteVideoProps(props), eMVF_Custom);
    EXPECT_EQ(props, VideoProps{.format = format});
  }
}

TEST(VideoProps, GuessingAllowsForBlankingAndStereo) {
  const struct {
    VideoProps props;
    uint32_t format;
  } cases[] = {
      {Sized(1920, 1125, 29.97), eMVF_HD1080_5994i},
      {Sized(1920, 1126, 29.97), eMVF_Custom},
      {Sized(3840, 2160, 25), eMVF_4K_UHD_25p},
      {Sized(720, 615, 25), eMVF_PAL},
      {Sized(720, 616, 25), eMVF_Custom},
      {Sized(720, -576, 25), eMVF_PAL},
      {Sized(720, 480, kNtscRate), eMVF_NTSC_16x9},
      {Sized(1920, 2160, 25, Progressive), 0x140B},
      {Sized(1920, -2160, 25, Progressive), eMVF_Custom},
      {Sized(3840, 1080, 25, Progressive), 0x20B},
      {Sized(1080, 1920, 25), eMVF_Custom},
      {Sized(2048, 1536, 25), eMVF_Custom},
      {Sized(2560, 1080, 25), eMVF_Custom},
      {Sized(INT32_MAX, INT32_MIN, 25), eMVF_Custom},
  };
  for (const auto& c : cases) EXPECT_EQ(PropsGuessFormat(c.props), c.format) << &c - cases;
  EXPECT_EQ(PropsGuessFormat(cases[0].props, Blanking::Without), eMVF_Custom);
}

TEST(VideoProps, CompletionKeepsWhatIsGiven) {
  const struct {
    VideoProps given;
    VideoProps completed;
  } cases[] = {
      {{eMVF_Disabled, 0, 3}, {eMVF_Disabled, 0, 3}},
      {{eMVF_PAL, kRGB32, 0, 1}, {eMVF_PAL, kRGB32, 720, 576, 2880, TopFirst, 4, 3, 0, 25}},
      {{eMVF_PAL, 0, 360, 0, 0, Progressive, 1, 1},
       {eMVF_PAL, kUYVY, 360, 576, 720, Progressive, 1, 1, 0, 25}},
      // The index follows the given size and rate, while the rate comes from the old index.
      {{eMVF_PAL, 0, 1280, 720, 4096, Progressive, 0, 0, 0, 50},
       {eMVF_HD720_50p, kUYVY, 1280, 720, 4096, Progressive, 4, 3, 0, 25}},
      {{0, kUYVY, 721, -101, 8, TopFirst, 4, 0}, {0, kUYVY, 720, 100, 1440, TopFirst}},
      {{0, kRGB32, 721, -101}, {0, kRGB32, 721, -101, 2884}},
      {{0, kNV12, 1280, 720, 0, Auto, 0, 0, 0, 50},
       {eMVF_HD720_50p, kNV12, 1280, 720, 0, Auto, 0, 0, 0, 50}},
  };
  for (const auto& c : cases) EXPECT_EQ(Completed(c.given), c.completed) << &c - cases;
  EXPECT_EQ(Completed(Completed({0x120B})).format, 0x20BU);
}

TEST(VideoProps, CompletionWithBlankingKeepsOnlyARasterHeight) {
  const struct {
    uint32_t format;
    int32_t given;
    int32_t completed;
  } cases[] = {{eMVF_HD1080_25p, 1125, 1125},
               {eMVF_HD1080_25p, 1126, 1080},
               {eMVF_HD1080_50i, 1081, 1080},
               {eMVF_NTSC, 480, 480},
               {eMVF_PAL, 480, 576}};
  for (const auto& c : cases) {
    VideoProps props{.format = c.format, .width = 2, .height = c.given};
    EXPECT_EQ(CompleteVideoProps(props, Blanking::With), c.format);
    EXPECT_EQ(props.width, FormatRow(c.format).width);
    EXPECT_EQ(props.height, c.completed);
  }
  VideoProps custom{.width = 800, .height = 626, .scan = Inverse};
  CompleteVideoProps(custom, Blanking::With);
  EXPECT_EQ(custom, (VideoProps{0, kHDYC, 800, 626, 1600, Progressive}));
}

TEST(VideoProps, AreComparedAtFourLevels) {
  using enum Likeness;
  const VideoProps pal = {eMVF_PAL};
  const struct {
    VideoProps other;
    std::vector<Likeness> equalAt;
  } cases[] = {
      {VideoPropsFromFormat(eMVF_PAL), {Full, Size, SizeAndCode, Layout}},
      {{eMVF_PAL, 0, 0, 0, 0, Auto, 5, 4, 0, 0, AspectMode::Stretch},
       {Full, Size, SizeAndCode, Layout}},
      {{eMVF_PAL, 0, 0, 0, 0, Auto, 5, 4}, {Size, SizeAndCode, Layout}},
      {Sized(720, 576, 24, TopFirst, kUYVY), {Size, SizeAndCode, Layout}},
      {{eMVF_PAL, 0, 0, 0, 2048}, {Full, Size, SizeAndCode}},
      {{eMVF_PAL, kRGB32}, {Size}},
      {{eMVF_NTSC}, {}},
  };
  for (const auto& c : cases) {
    std::vector<Likeness> equalAt = {Full, Size, SizeAndCode, Layout};
    std::erase_if(equalAt, [&](Likeness level) { return !VideoPropsEqual(pal, c.other, level); });
    EXPECT_EQ(equalAt, c.equalAt) << &c - cases;
  }
}

TEST(VideoProps, MergingFillsOnlyTheGaps) {
  EXPECT_EQ(MergeVideoProps({.fourcc = kRGB32, .width = 100, .aspectX = 1},
                            VideoPropsFromFormat(eMVF_PAL)),
            (VideoProps{0, kRGB32, 720, 576, 2880, TopFirst, 4, 3, 0, 25}));
  EXPECT_EQ(MergeVideoProps({.width = 1281, .height = 720}, {}),
            (VideoProps{0, kHDYC, 1280, 720, 2564}));
}

TEST(VideoProps, ValidityAndShape) {
  EXPECT_TRUE(IsPropsValid({eMVF_PAL}, Validity::Complete));
  EXPECT_FALSE(IsPropsValid({eMVF_PAL}, Validity::AnythingSet));
  EXPECT_FALSE(IsPropsValid({eMVF_Disabled}, Validity::Complete));
  EXPECT_FALSE(IsPropsValid({0, kUYVY, 2, 2}, Validity::Complete));
  EXPECT_TRUE(IsPropsValid({0, kUYVY, 2, 2, 4}, Validity::Complete));
  EXPECT_EQ(FormatScanSign({eMVF_NTSC}), -1);
  EXPECT_DOUBLE_EQ(PropsAspectRatio({0, kRGB32, 640, -480}), 4.0 / 3);
  EXPECT_DOUBLE_EQ(PropsAspectRatio({}), 16.0 / 9);
  EXPECT_TRUE(IsSDSize({0, kRGB32, 720, -486}));
}

}  // namespace
}  // namespace zd::test
