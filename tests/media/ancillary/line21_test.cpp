#include "media/ancillary/line21.h"

#include "foundation/video_props.h"
#include "media/ancillary/line21_picture.h"
#include "tests/media/ancillary/vanc_fixture.h"

#include <gtest/gtest.h>

namespace zd::test {
namespace {

constexpr Cea608Pairs kPairs = {{0xC1, 0xC2}, {0x15, 0x2C}};

Bytes Lumas(const Line21& line, int first, int count) {
  Bytes lumas;
  // Luma is the second byte of a pixel, after its chroma byte, so pixel 13 is read from byte 27.
  for (int pixel = first; pixel < first + count; ++pixel) lumas.push_back(line[2 * pixel + 1]);
  return lumas;
}

TEST(Line21, HasTheStandardWaveform) {
  const Line21 line = CCEncodeLine21({0x02, 0x80});
  EXPECT_EQ(Lumas(line, 13, 4), (Bytes{16, 16, 17, 22}));
  EXPECT_EQ(Lumas(line, 247, 5), (Bytes{16, 36, 71, 106, 126}));
  EXPECT_EQ(Lumas(line, 275, 32),
            (Bytes{126, 106, 71, 36} + Bytes(24, 16) + Bytes{36, 71, 106, 126}));
  EXPECT_EQ(Lumas(line, 707, 13), (Bytes{126, 106, 71, 36} + Bytes(9, 16)));
  EXPECT_EQ(std::ranges::count(line, 128), 720);
}

TEST(Line21, DecodesEveryByteWhereverTheRunInMayStart) {
  for (int byte = 0; byte < 256; ++byte) {
    // The product wraps at 256; as 7 is odd, the second byte also takes on all 256 values.
    const Cea608Pair pair = {static_cast<uint8_t>(byte), static_cast<uint8_t>(byte * 7)};
    Line21 line = CCEncodeLine21(pair);
    const int pixelsLate = byte % 20 - 10;
    // Rotating left by 720 minus the delay moves the waveform right by the delay. For -10 that is
    // 730, which the remainder brings back to 10 pixels; without it the iterator would pass the
    // end.
    std::ranges::rotate(line, line.begin() + (720 - pixelsLate) % 720 * 2);
    ASSERT_EQ(CCDecodeLine21(line), pair) << byte;
  }
}

TEST(Line21, RefusesAWaveformWithAFaultInItsPreamble) {
  EXPECT_FALSE(CCDecodeLine21({}));
  for (const int pixel : {27, 202, 210, 237, 264}) {
    Line21 line = CCEncodeLine21({1, 2});
    uint8_t& luma = line[2 * pixel + 1];
    // The smallest step across the boundary between 70 and 71, so a low sample turns high and a
    // high one low.
    luma = luma < 71 ? 71 : 70;
    EXPECT_FALSE(CCDecodeLine21(line)) << pixel;
  }
}

TEST(Line21, TravelsInThePicturesTopRows) {
  for (const FourCC code : {kUYVY, kHDYC, kYUY2, kV210}) {
    VideoProps props = VideoPropsFromFormat(eMVF_NTSC, code);
    const auto find = [&](int row) {
      Bytes picture(12 * props.rowBytes);
      EXPECT_TRUE(
          WriteLine21Captions(std::span(picture).subspan(row * props.rowBytes), props, kPairs));
      return FindLine21Captions(picture, props);
    };
    EXPECT_EQ(find(0), kPairs);
    EXPECT_EQ(find(6), kPairs);
    // An odd offset carries a pair over to the other field, and the field left without a line
    // reads as 0xFF, 0xFF.
    EXPECT_EQ(find(1), (Cea608Pairs{kPairs.field2, {0xFF, 0xFF}}));
    EXPECT_FALSE(find(8));
    // The lambda holds props by reference, so this change reaches both the writing and the search.
    props.scan = Scan::TopFirst;
    EXPECT_EQ(find(0), (Cea608Pairs{kPairs.field2, kPairs.field1}));
    props.height = 576;
    EXPECT_FALSE(find(0));
  }
}

TEST(Line21, IsGreyInRgbPictures) {
  const std::pair<FourCC, Bytes> startBits[] = {{kARGB32, {128, 128, 128, 255}},
                                                {kR210, {0x1F, 0x87, 0xE1, 0xF8}}};
  for (const auto& [code, pixel] : startBits) {
    const VideoProps props = VideoPropsFromFormat(eMVF_NTSC, code);
    Bytes picture(2 * props.rowBytes);
    // One byte less than two full rows is refused.
    EXPECT_FALSE(WriteLine21Captions(std::span(picture).subspan(1), props, kPairs));
    ASSERT_TRUE(WriteLine21Captions(picture, props, kPairs));
    EXPECT_EQ(Copy(std::span(picture).subspan(props.rowBytes + 4 * 260, 4)), pixel);
  }
}

}  // namespace
}  // namespace zd::test
