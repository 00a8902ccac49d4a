/*
 * Holds the pixel converters to one another, to reference pictures and to bytes worked out by
 * hand. The table test runs pairs of formats over noise and compares a direct conversion with two
 * steps through a middle format. The later tests pin what such a comparison cannot judge:
 * truncation, the filling of V210 groups and the scaling of R210 levels. Converted sizes its
 * target from BytesOfRow, so that function has to be right for each format in kTableFormats.
 */
#include "media/video/kernels/row_converters.h"

#include "media/video/kernels/r210.h"
#include "media/video/kernels/r210_kernels.h"
#include "media/video/kernels/v210_kernels.h"
#include "platform/cpu/features.h"
#include "tests/pictures/pictures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zd {
namespace {

using imaging::Plane;
using imaging::Size;
using imaging::Status;
using test::Image;
using test::Repeating;

constexpr FourCC kTableFormats[] = {kRGB32, kARGB32, kRGB24, kUYVY, kHDYC, kYUY2, kV210};

// kV210 is sized by whole groups: 8 pixels need two groups, 32 bytes, where kUYVY needs 16. A
// format added to kTableFormats counts as 2 bytes a pixel unless it gets a case here.
int BytesOfRow(FourCC code, int width) {
  if (code == kV210) return static_cast<int>(V210GroupBytes(width));
  return width * (code == kRGB24 ? 3 : code == kRGB32 || code == kARGB32 ? 4 : 2);
}

// The pair must be one that FindPixelConverter knows, because its answer is called at once and is
// null for other pairs.
Image Converted(const Image& source, FourCC from, FourCC to, int width) {
  return test::RunGuarded(source, {BytesOfRow(to, width), source.rows}, [&](Plane s, Plane t) {
    return FindPixelConverter(from, to)(s, t, {width, source.rows});
  });
}

std::vector<uint32_t> Words(const Image& image) {
  std::vector<uint32_t> words(image.bytes.size() / 4);
  std::memcpy(words.data(), image.bytes.data(), image.bytes.size());
  return words;
}

// Each entry must equal the two steps through the given format, which holds the routing and the
// runs of the composite converters against the simple ones.
FourCC Between(FourCC from, FourCC to) {
  // Six pixels tell the two kinds apart: 18 or 24 bytes for RGB, against 12 for packed 4:2:2 and
  // 16 for kV210.
  const auto isRgb = [](FourCC code) { return BytesOfRow(code, 6) > 16; };
  if (from == to) return from;
  if (isRgb(from)) return kRGB32;
  // kHDYC has a colour matrix of its own, bt709 where kUYVY has bt601, so its way to RGB must not
  // lead through kUYVY.
  if (from == kHDYC && isRgb(to)) return kRGB32;
  return kUYVY;
}

TEST(ConverterTable, WritesEveryPixelAndNothingElseForEveryPair) {
  // Widths of 1 and 5 end in half a pixel pair and an unfilled V210 group, 6 and 48 fill their
  // groups exactly, and the largest give long rows with a remainder.
  for (const int width : {1, 2, 5, 6, 46, 48, 1283, 2885}) {
    for (const FourCC from : kTableFormats) {
      const Image source = test::Noise(BytesOfRow(from, width), 2);
      for (const FourCC to : kTableFormats) {
        SCOPED_TRACE(testing::Message() << width << std::hex << ": " << from << " to " << to);
        const FourCC between = Between(from, to);
        // kRGB32 to kV210 answers NotSupported, so there are no two steps to compare with.
        if (to == kV210 && between == kRGB32) continue;
        if (from == to) {
          EXPECT_EQ(Converted(source, from, to, width), source);
        } else {
          EXPECT_EQ(Converted(source, from, to, width),
                    Converted(Converted(source, from, between, width), between, to, width));
        }
      }
    }
  }
}

TEST(ConverterTable, RefusesWhatItCannotConvert) {
  EXPECT_EQ(FindPixelConverter(kYVYU, kUYVY), nullptr);
  EXPECT_EQ(FindPixelConverter(kUYVY, kR210), nullptr);
  const Image source = test::Noise(24, 2);
  Image target = {24, 2};
  // 24 bytes hold exactly six kRGB32 pixels, so this refusal is due to the pair and not to the
  // size.
  EXPECT_EQ(FindPixelConverter(kRGB32, kV210)(source.View(), target.View(), {6, 2}),
            Status::NotSupported);
  for (const FourCC from : kTableFormats) {
    for (const FourCC to : kTableFormats) {
      // No rows, no columns, a negative width, and one too wide: 14 pixels need 28 bytes even at 2
      // a pixel, but a row has 24.
      for (const Size size : {Size{0, 2}, {6, 0}, {-6, 2}, {14, 2}}) {
        EXPECT_NE(FindPixelConverter(from, to)(source.View(), target.View(), size), Status::Ok);
      }
    }
  }
  // 25 is one more than the bytes in a row. The comparison after it also covers the refused calls
  // above, which were given this same target.
  RowCopy(source.View(), target.View(), {25, 2});
  EXPECT_EQ(target, (Image{24, 2}));
}

TEST(ConverterTable, AgreesWithFfmpegOnColours) {
  const int width = test::kReferenceSize.width;
  const Image smooth = test::Reference("smooth.bgra");
  const std::pair<FourCC, std::string> matrices[] = {{kUYVY, "bt601"}, {kHDYC, "bt709"}};
  for (const auto& [code, name] : matrices) {
    const Image yuv = test::Reference(name + ".uyvy");
    const Image rgb = test::Reference(name + ".bgra");
    EXPECT_LE(test::LargestDifference(Converted(smooth, kRGB32, code, width), yuv), 2) << name;
    EXPECT_LE(test::LargestDifference(Converted(yuv, code, kRGB32, width), rgb), 2) << name;
  }
}

TEST(Hdyc, TruncatesWithTheOffsetsOfTheWideKernelAndOfItsTail) {
  const struct {
    std::vector<uint8_t> bgra, wide, tail;
  } cases[] = {
      {{0, 0, 255, 0}, {102, 63, 240, 63}, {102, 62, 239, 62}},
      {{255, 255, 255, 9}, {127, 236, 128, 236}, {127, 235, 128, 235}},
  };
  for (const auto& [bgra, wide, tail] : cases) {
    Image expected = Repeating(2 * 70, 1, wide);
    // Of 70 pixels the last two, 4 bytes, fall to the tail. The 68 before them take the wide
    // kernel's values, which can be one higher: red gives 63 and 240 there, but 62 and 239 in the
    // tail.
    std::ranges::copy(tail, expected.bytes.end() - 4);
    EXPECT_EQ(Converted(Repeating(4 * 70, 1, bgra), kRGB32, kHDYC, 70), expected);
  }
  // Rounding would make the first blue 69.
  for (const int width : {69, 70}) {
    EXPECT_EQ(Converted(Repeating(2 * width, 1, {100, 126, 180, 105}), kHDYC, kRGB32, width),
              Repeating(4 * width, 1, {68, 106, 221, 255, 44, 81, 196, 255}));
  }
}

TEST(V210, CompletesTheLastGroupWithBlack) {
  // Components are the 8-bit values times four, packed from the low bits up: 102, 63 and 240
  // become 0x198, 0x0FC and 0x3C0, together 0x3C03F198. The second group has only two pixels left,
  // so after the 0x0FC in its second word come black chroma, 0x200, and black luma, 0x040.
  const std::vector<uint32_t> expected = {0x3C03F198, 0x0FC660FC, 0x1983F3C0, 0x0FCF00FC,
                                          0x3C03F198, 0x040800FC, 0x20010200, 0x04080040};
  EXPECT_EQ(Words(Converted(Repeating(16, 1, {102, 63, 240, 63}), kUYVY, kV210, 8)), expected);
  EXPECT_EQ(Words(Converted(Repeating(16, 1, {63, 102, 63, 240}), kYUY2, kV210, 8)), expected);
}

TEST(V210, LeavesAsItsTopEightBits) {
  EXPECT_EQ(Converted(Repeating(64, 1, {0xFF}), kV210, kUYVY, 22), Repeating(44, 1, {0xFF}));
  // Read as a little-endian word this is 0xC0300C03: the low two bits of each 10-bit field and the
  // two spare bits at the top. Nothing of it may reach the 8-bit output.
  const Image lowBitsOnly = Repeating(64, 1, {0x03, 0x0C, 0x30, 0xC0});
  EXPECT_EQ(Converted(lowBitsOnly, kV210, kUYVY, 22), Repeating(44, 1, {0}));
}

TEST(V210, AgreesWithFfmpeg) {
  const int width = test::kReferenceSize.width;
  const Image uyvy = test::Reference("bt709.uyvy");
  const Image theirs = test::Reference("bt709.v210");
  EXPECT_EQ(Converted(theirs, kV210, kUYVY, width), uyvy);

  // What follows a row's last pixel is left to each packer.
  const Image ours = Converted(uyvy, kUYVY, kV210, width);
  // Dividing first drops a group that is only partly filled, so its padding is not compared.
  const size_t wholeGroups = width / kV210GroupPixels * kV210GroupBytes;
  for (int y = 0; y < ours.rows; ++y) {
    ASSERT_EQ(std::memcmp(ours.View().Row(y), theirs.View().Row(y), wholeGroups), 0) << y;
  }
}

TEST(V210, HasTheSameOutputInAvx2) {
  if (!HasAvx2()) GTEST_SKIP() << "this processor has no AVX2";
  constexpr int kGroups = 21;
  const Image source = test::Noise(kGroups * kV210GroupBytes, 1);
  for (const auto packing : {imaging::Packing::Uyvy, imaging::Packing::Yuy2}) {
    for (const auto kernel : {&V210Kernels::pack, &V210Kernels::unpack}) {
      // Both directions get a target of 16 bytes a group, though unpacking yields only 12, so a
      // stray write by one kernel into the rest shows up as a difference.
      Image plain = {source.rowBytes, 1}, vector = plain;
      (kPlainV210.*kernel)(source.bytes.data(), plain.bytes.data(), kGroups, packing);
      (kAvx2V210.*kernel)(source.bytes.data(), vector.bytes.data(), kGroups, packing);
      EXPECT_EQ(vector, plain);
    }
  }
}

// Levels 64 to 940 stretch to 0 to 255: 502 gives (502 - 64) * 255 / 876 = 127.5, rounded to 128,
// and 283 gives 63.75, rounded to 64. Levels outside are clamped, so 0 stays 0 and 1023 becomes
// 255. The output order is blue, green, red and a fourth byte of 255.
TEST(R210, StretchesVideoLevelsAlikeInEveryForm) {
  const auto converted = [](const Image& source) {
    return test::RunGuarded(source, source, [&](Plane s, Plane t) {
      return R210ToRgb32(s, t, {source.rowBytes / 4, source.rows});
    });
  };
  // Red, green, blue: 940, 502, 64; then 0, 1023, 283 under spare bits that are set.
  EXPECT_EQ(converted(Repeating(4 * 19, 2, {0x3A, 0xC7, 0xD8, 0x40, 0xC0, 0x0F, 0xFD, 0x1B})),
            Repeating(4 * 19, 2, {0, 128, 255, 255, 64, 255, 0, 255}));

  const Image noise = test::Noise(4 * 9001, 1);
  Image plain = noise;
  R210RowToRgb32Plain(noise.bytes.data(), plain.bytes.data(), 9001);
  EXPECT_EQ(converted(noise), plain);
}

}  // namespace
}  // namespace zd
