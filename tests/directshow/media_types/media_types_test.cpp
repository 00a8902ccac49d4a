/*
 * Tests the building, checking and reading of DirectShow media types for video and sound. Small
 * helpers build a video type from an image format and read its properties back, so most cases are
 * tables of an input and the fields it must give. Other tests damage a valid type, or ask for
 * sizes the pixel format cannot hold, and expect the matching refusal. Two more send properties or
 * a header through a conversion and back, to show that nothing gets lost.
 */
#include "directshow/media_types/audio_type.h"
#include "directshow/media_types/video_type_builder.h"
#include "tests/support/results.h"

namespace zd {
namespace {

// The duration is in units of 100 ns, so the default of 400'000 is 40 ms, or 25 pictures a second.
// A failed build throws, which ends the test at once.
MediaType VideoType(const ImageFormat& image, int64_t duration = 400'000,
                    REFGUID format = FORMAT_VideoInfo) {
  MediaType type;
  ThrowIfFailed(BuildVideoMediaType(type, image, format));
  ThrowIfFailed(SetAvgTimePerFrame(type, duration));
  return type;
}

// Needs a type that already has the second header form, the one with room for an aspect ratio;
// with another, value() throws. It works on its own copy, so the caller's type stays as it was.
MediaType WithAspect(MediaType type, DWORD x, DWORD y) {
  auto header = GetVideoInfo2(type).value();
  header.dwPictAspectRatioX = x;
  header.dwPictAspectRatioY = y;
  type.SetFormat(FORMAT_VideoInfo2, header);
  return type;
}

VideoProps PropsOf(const MediaType& type) {
  VideoProps props;
  EXPECT_OK(MediaTypeToVideoProps(type, props));
  return props;
}

TEST(MediaType, CopiesDeeplyAndRefusesASizeWithoutABlock) {
  const MediaType original = VideoType({kYUY2, 640, 480});
  MediaType copy = original;
  EXPECT_TRUE(IsSameMediaType(copy, original));
  // Changing the copy must not reach the original, which holds only if each has a format block of
  // its own.
  ASSERT_OK(SetAvgTimePerFrame(copy, 1));
  EXPECT_EQ(GetAvgTimePerFrame(original), 400'000);
  EXPECT_FALSE(IsSameMediaType(copy, original));

  // Claims 88 bytes of format but has a null pointer to them.
  const AM_MEDIA_TYPE broken{.cbFormat = 88};
  EXPECT_HR(CopyMediaType(copy.Put(), &broken), E_UNEXPECTED);
}

TEST(VideoType, DescribesScanAspectAndRows) {
  // The fourth image value is the row length in pixels: 704 YUY2 pixels take 1408 bytes. A v210
  // row is made of 128-byte groups of 48 pixels, so 1280 pixels need 27 groups, or 3456 bytes. A
  // negative height is kept for RGB and made positive for YUY2. The first header form cannot state
  // a scan, so 720x576 is taken as top field first and 720x480 as bottom field first, while the
  // second form gives progressive for the same size. The ratio 720:576 is read as 4:3 and 32:18 as
  // 16:9.
  const struct {
    MediaType type;
    int32_t height, rowBytes;
    Scan scan;
    int16_t aspectX, aspectY;
    double rate;
  } cases[] = {
      {VideoType({kYUY2, 640, 480}), 480, 1280, Scan::Progressive, 4, 3, 25},
      {VideoType({kYUY2, 640, 360, 704}, 0), 360, 1408, Scan::Progressive, 16, 9, 0},
      {VideoType({kYUY2, 720, -576}), 576, 1440, Scan::TopFirst, 4, 3, 25},
      {VideoType({kRGB32, 720, -576}), -576, 2880, Scan::TopFirst, 4, 3, 25},
      {VideoType({kUYVY, 720, 480}, 333'667), 480, 1440, Scan::BottomFirst, 4, 3, 29.97},
      {VideoType({kUYVY, 1440, 1080}), 1080, 2880, Scan::Progressive, 16, 9, 25},
      {VideoType({kV210, 1280, 720}, 200'000, FORMAT_VideoInfo2), 720, 3456, Scan::Progressive, 16,
       9, 50},
      {VideoType({kMJPG, 800, 600}), 600, 3200, Scan::Progressive, 4, 3, 25},
      {WithAspect(VideoType({kUYVY, 720, 576}, 400'000, FORMAT_VideoInfo2), 720, 576), 576, 1440,
       Scan::Progressive, 4, 3, 25},
      {WithAspect(VideoType({kUYVY, 720, 576}, 400'000, FORMAT_VideoInfo2), 32, 18), 576, 1440,
       Scan::Progressive, 16, 9, 25},
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(&expected - cases);
    const VideoProps props = PropsOf(expected.type);
    EXPECT_EQ(props.fourcc, expected.type.subtype.Data1);
    EXPECT_EQ(props.height, expected.height);
    EXPECT_EQ(props.rowBytes, expected.rowBytes);
    EXPECT_EQ(props.scan, expected.scan);
    EXPECT_EQ(std::pair(props.aspectX, props.aspectY),
              std::pair(expected.aspectX, expected.aspectY));
    // 10'000'000 / 333'667 is 29.97 only after rounding, hence the tolerance.
    EXPECT_NEAR(props.rate, expected.rate, 0.001);
  }
}

TEST(VideoType, RefusesSizesThatDoNotSuitThePixelFormat) {
  EXPECT_TRUE(ImageFormatFromTable(VideoType({kYUY2, 1918, 1080})));
  EXPECT_TRUE(ImageFormatFromTable(VideoType({kNV12, 1920, 1080})));
  // YUY2 shares colour between two pixels of a row and NV12 between two rows as well, so an odd
  // width or height does not fit. INT32_MIN has no positive counterpart to count rows with.
  // VideoType still builds each of these; the refusal comes from the table lookup.
  for (const ImageFormat& image : {ImageFormat{kYUY2, 1919, 1080},
                                   {kNV12, 1920, 1079},
                                   {kYUY2, -640, 480},
                                   {kRGB32, 640, INT32_MIN},
                                   {kMJPG, 640, 480}}) {
    EXPECT_FALSE(ImageFormatFromTable(VideoType(image))) << image.width << 'x' << image.height;
  }
}

TEST(VideoType, DescribesAKnownCodeByItsRowWhateverTheSize) {
  // Rows are rounded up to what the format needs: 15 YUY2 pixels count as 16, or 32 bytes, and 15
  // RGB24 pixels take 45 bytes, padded to 48. A negative height counts by its size. MJPG is not
  // padded: 15 * 4 * 3 = 180.
  const struct {
    ImageFormat image;
    WORD bits;
    DWORD compression, bytes;
  } cases[] = {
      {{kYUY2, 15, 4}, 16, kYUY2, 32 * 4},
      {{kUYVY, 1919, 1080}, 16, kUYVY, 3840 * 1080},
      {{kRGB24, 15, -4}, 24, BI_RGB, 48 * 4},
      {{kMJPG, 15, 4}, 24, kMJPG, 15 * 4 * 3},
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(&expected - cases);
    const BITMAPINFOHEADER header = GetVideoHeader(VideoType(expected.image)).value().bmiHeader;
    EXPECT_EQ(header.biBitCount, expected.bits);
    EXPECT_EQ(header.biCompression, expected.compression);
    EXPECT_EQ(header.biSizeImage, expected.bytes);
  }
}

TEST(VideoType, RefusesABlockShorterThanItsLayout) {
  MediaType type = VideoType({kYUY2, 640, 480});
  EXPECT_HR(ValidateVideoMediaType(type, HeaderForms::SecondOnly), VFW_E_INVALIDMEDIATYPE);
  // Only the label changes. The block is still the 88 bytes of the first form, while the second
  // needs 112.
  type.formattype = FORMAT_VideoInfo2;
  VideoProps props;
  EXPECT_HR(ValidateVideoMediaType(type), VFW_E_INVALIDMEDIATYPE);
  EXPECT_HR(MediaTypeToVideoProps(type, props), E_UNEXPECTED);
}

TEST(VideoType, PropsSurviveTheWayThroughAType) {
  for (const uint32_t format : {eMVF_NTSC, eMVF_PAL_16x9, eMVF_HD1080_5994i, eMVF_4K_UHD_50p}) {
    MediaType type;
    // Just the format and the pixel code are given; size, rate and the rest have to follow from
    // the format, or the way back would not find it again.
    ASSERT_OK(VideoPropsToMediaType({.format = format, .fourcc = kV210}, type));
    EXPECT_EQ(type.formattype, FORMAT_VideoInfo2);
    EXPECT_EQ(PropsOf(type).format, format);
    EXPECT_EQ(type.lSampleSize, PictureBytes(PropsOf(type)));
  }
}

TEST(VideoType, ChangesToTheOtherHeaderForm) {
  MediaType second, first;
  // The row length of 1344 differs from the width, so the comparison after the way back also shows
  // that the padding survives.
  const MediaType original = VideoType({kYUY2, 1280, 720, 1344});
  ASSERT_OK(BuildMediaTypeForFourCC(second, original));
  EXPECT_EQ(GetVideoInfo2(second).value().dwPictAspectRatioX, 16u);
  ASSERT_OK(BuildMediaTypeForFourCC(first, second));
  EXPECT_TRUE(IsSameMediaType(first, original));

  ASSERT_OK(BuildMediaTypeForFourCC(first, VideoType({kMJPG, 800, 600}, 1, FORMAT_VideoInfo2)));
  EXPECT_TRUE(IsSameMediaType(first, VideoType({kMJPG, 800, 600}, 1)));
  // MJPG can go from the second form to the first, as above, but not the other way.
  EXPECT_HR(BuildMediaTypeForFourCC(second, first), E_INVALIDARG);
}

TEST(AudioType, BuildsPlainAndExtensibleFormats) {
  // 18 bytes is the plain header and 40 the extensible one. 20-bit samples are stored in 3 bytes,
  // so a stereo block is 2 * 3 = 6. The mask has one bit for each channel, and 32 channels use up
  // all 32 bits.
  const struct {
    int32_t channels, bits;
    ULONG size, block;
    DWORD mask;
  } cases[] = {
      {2, 16, 18, 4, 0},     {2, 20, 40, 6, 0x3},           {1, kFloatBits, 40, 4, 0x1},
      {6, 16, 40, 12, 0x3F}, {32, 32, 40, 128, 0xFFFFFFFF},
  };
  MediaType type;
  for (const auto& expected : cases) {
    ASSERT_OK(BuildAudioMediaType(type, 48000, expected.channels, expected.bits));
    EXPECT_OK(ValidateAudioMediaType(type, kAnyWaveTag));
    EXPECT_EQ(type.cbFormat, expected.size);
    EXPECT_EQ(GetWaveFormat(type).value().nBlockAlign, expected.block);
    EXPECT_EQ(ReadFormat<WAVEFORMATEXTENSIBLE>(type).value_or(WAVEFORMATEXTENSIBLE{}).dwChannelMask,
              expected.mask);
  }
  EXPECT_HR(BuildAudioMediaType(type, 48000, 2, 12), E_INVALIDARG);
  EXPECT_HR(BuildAudioMediaType(type, 48000, 33, 16), E_INVALIDARG);
}

TEST(AudioType, RefusesContradictoryFormatsWhateverTheSubtype) {
  // In turn: a block of 2 where 2 channels of 16 bits need 4, a byte rate one above 48000 * 4, a
  // rate of zero, and a block of zero. In the last, 0x40000001 * 4 is 0x100000004, which looks
  // like the stated 4 if the product is cut to 32 bits.
  constexpr WAVEFORMATEX kBroken[] = {
      {WAVE_FORMAT_PCM, 2, 48000, 96000, 2, 16},  {WAVE_FORMAT_PCM, 2, 48000, 192001, 4, 16},
      {WAVE_FORMAT_PCM, 2, 0, 0, 4, 16},          {WAVE_FORMAT_PCM, 2, 48000, 0, 0, 16},
      {WAVE_FORMAT_PCM, 2, 0x40000001, 4, 4, 16},
  };
  MediaType type(MEDIATYPE_Audio, MEDIASUBTYPE_WAVE);
  for (const WAVEFORMATEX& wave : kBroken) {
    type.SetFormat(FORMAT_WaveFormatEx, wave);
    EXPECT_HR(ValidateAudioMediaType(type, WAVE_FORMAT_PCM), VFW_E_INVALIDMEDIATYPE);
  }
  // A block of two bytes holds the tag and nothing else, so it must be refused before further
  // fields are read.
  type.SetFormat(FORMAT_WaveFormatEx, WORD{WAVE_FORMAT_PCM});
  EXPECT_HR(ValidateAudioMediaType(type, WAVE_FORMAT_PCM), VFW_E_INVALIDMEDIATYPE);
}

}  // namespace
}  // namespace zd
