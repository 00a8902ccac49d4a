/*
 * Checks conversions among packed layouts and between packed and planar pictures. The helpers
 * Converted, Unpacked and Packed work out the size from the picture's row length, run the
 * conversion through RunGuarded and return plain pictures, so that tests can chain them. Expected
 * results come from one flat colour, from agreement between different routes, or from small
 * pictures worked out by hand. Refused arguments and conversion in place call the functions
 * directly.
 */
#include "platform/imaging/convert.h"

#include "tests/pictures/pictures.h"

#include <gtest/gtest.h>

namespace zd::imaging {
namespace {

using enum Packing;
using test::Image;
using test::Planes;
using test::Repeating;

// The last one is longer than a run of the conversions that take two steps.
constexpr Size kSizes[] = {{2, 2}, {3, 3}, {34, 5}, {67, 6}, {1091, 2}};
// Full keeps a chroma row for each picture row. Half shares one between neighbouring rows, and
// HalfPerField between rows two apart, which belong to the same field.
constexpr ChromaRows kChromaRows[] = {ChromaRows::Full, ChromaRows::Half, ChromaRows::HalfPerField};

// One colour, which converts exactly both ways.
constexpr uint8_t kY = 123, kCb = 91, kCr = 175;
// The first three patterns cover two pixels, the last two cover one. At an odd width a row
// therefore ends in the middle of a pair, with only one of its two chroma bytes.
const std::pair<Packing, std::vector<uint8_t>> kOrange[] = {
    {Uyvy, {kCb, kY, kCr, kY}}, {Yuy2, {kY, kCb, kY, kCr}},  {Yvyu, {kY, kCr, kY, kCb}},
    {Bgr, {50, 101, 200}},      {Bgra, {50, 101, 200, 255}},
};

Image Converted(const Image& source, Packing from, Packing to) {
  const Size size = {source.rowBytes / PixelBytes(from), source.rows};
  return test::RunGuarded(source, {size.width * PixelBytes(to), size.height},
                          [&](Plane s, Plane t) { return Convert(s, from, t, to, size); });
}

// Halves round down, so a 3 x 3 picture has chroma planes 1 byte wide, with 3 rows for Full and 1
// otherwise.
std::vector<Image> FlatPlanes(Size size, ChromaRows rows) {
  const int chromaRows = rows == ChromaRows::Full ? size.height : size.height / 2;
  return {Repeating(size.width, size.height, {kY}), Repeating(size.width / 2, chromaRows, {kCb}),
          Repeating(size.width / 2, chromaRows, {kCr})};
}

std::vector<Image> Unpacked(const Image& source, Packing from, ChromaRows rows) {
  const Size size = {source.rowBytes / PixelBytes(from), source.rows};
  // FlatPlanes supplies only the shapes of the targets here; its colour is not read.
  return test::RunGuarded({source}, FlatPlanes(size, rows), [&](Planes s, Planes t) {
    return PackedToPlanar(s[0], from, {t[0], t[1], t[2]}, rows, size);
  });
}

Image Packed(const std::vector<Image>& planes, ChromaRows rows, Packing to) {
  const Size size = {planes[0].rowBytes, planes[0].rows};
  const Image target = {size.width * PixelBytes(to), size.height};
  return test::RunGuarded(planes, {target}, [&](Planes s, Planes t) {
    return PlanarToPacked({s[0], s[1], s[2]}, rows, t[0], to, size);
  })[0];
}

TEST(Convert, KeepsAColourThroughEveryPairOfLayoutsAtAnySize) {
  for (const Size size : kSizes) {
    for (const auto& [from, pattern] : kOrange) {
      SCOPED_TRACE(testing::Message() << "width " << size.width << ", packing " << int(from));
      const Image source = Repeating(size.width * PixelBytes(from), size.height, pattern);
      // The target layouts include the source's own, so a plain copy is tried too.
      for (const auto& [to, expected] : kOrange) {
        EXPECT_EQ(Converted(source, from, to),
                  Repeating(size.width * PixelBytes(to), size.height, expected));
      }
      for (const ChromaRows rows : kChromaRows) {
        EXPECT_EQ(Unpacked(source, from, rows), FlatPlanes(size, rows));
        EXPECT_EQ(Packed(FlatPlanes(size, rows), rows, from), source);
      }
    }
  }
}

// Noise doesn't survive a trip through RGB unchanged, so the results are compared with each other
// instead of with the source.
TEST(Convert, GivesTheSamePixelsByEveryRoute) {
  const Image uyvy = test::Noise(2 * 1090, 3);
  const Image bgra = Converted(uyvy, Uyvy, Bgra);
  const Image bgr = Converted(bgra, Bgra, Bgr);
  const std::vector<Image> planes = Unpacked(uyvy, Uyvy, ChromaRows::Full);
  for (const Packing packing : {Uyvy, Yuy2, Yvyu}) {
    const Image pairs = Converted(uyvy, Uyvy, packing);
    EXPECT_EQ(Packed(planes, ChromaRows::Full, packing), pairs);
    EXPECT_EQ(Unpacked(pairs, packing, ChromaRows::Full), planes);
    EXPECT_EQ(Converted(pairs, packing, Bgr), bgr);
    // Starting from three or four bytes a pixel must give the same pairs, so alpha has no
    // influence on the colour.
    EXPECT_EQ(Converted(Converted(bgr, Bgr, packing), packing, Uyvy), Converted(bgra, Bgra, Uyvy));
  }
  EXPECT_EQ(Packed(planes, ChromaRows::Full, Bgr), bgr);
  EXPECT_EQ(Unpacked(bgr, Bgr, ChromaRows::Half),
            Unpacked(Converted(bgra, Bgra, Uyvy), Uyvy, ChromaRows::Half));
}

// RunGuarded keeps source and target apart, so this calls Convert directly on one plane. The
// expected picture is made first, while the image is unchanged. The width of 35 leaves a pixel
// without a partner.
TEST(Convert, ReordersInPlace) {
  Image image = test::Noise(2 * 35, 2);
  const Image expected = Converted(image, Uyvy, Yvyu);
  ASSERT_EQ(Convert(image.View(), Uyvy, image.View(), Yvyu, {35, 2}), Status::Ok);
  EXPECT_EQ(image, expected);
}

TEST(Convert, KeepsTheChromaOfFieldsApartOnlyWhenAsked) {
  const Image rows = {4, 4, {10, 1, 11, 2, 200, 3, 201, 4, 20, 5, 21, 6, 210, 7, 211, 8}};

  // Neighbouring rows are averaged: Cb gives (10 + 200) / 2 = 105 and (20 + 210) / 2 = 115. Luma
  // passes through unchanged.
  const std::vector<Image> frame = Unpacked(rows, Uyvy, ChromaRows::Half);
  EXPECT_EQ(frame[1], (Image{1, 2, {105, 115}}));
  EXPECT_EQ(Packed(frame, ChromaRows::Half, Uyvy),
            (Image{4, 4, {105, 1, 106, 2, 105, 3, 106, 4, 115, 5, 116, 6, 115, 7, 116, 8}}));

  // Rows 0 and 2 are averaged, and so are rows 1 and 3: Cb gives (10 + 20) / 2 = 15 and (200 +
  // 210) / 2 = 205, and these return to alternate rows.
  const std::vector<Image> fields = Unpacked(rows, Uyvy, ChromaRows::HalfPerField);
  EXPECT_EQ(Packed(fields, ChromaRows::HalfPerField, Uyvy),
            (Image{4, 4, {15, 1, 16, 2, 205, 3, 206, 4, 15, 5, 16, 6, 205, 7, 206, 8}}));
}

TEST(Convert, TakesPicturesTooSmallForChromaAsGrey) {
  // A single pixel in Uyvy has Cb and luma but no Cr. It counts as grey, so luma 235 becomes full
  // white.
  EXPECT_EQ(Converted({2, 1, {128, 235}}, Uyvy, Bgr), (Image{3, 1, {255, 255, 255}}));
  // Width 1 leaves chroma planes without columns, and height 1 leaves them without rows. Packing
  // then fills in 128 and keeps the luma.
  for (const Size size : {Size{1, 4}, {4, 1}}) {
    const Image orange = Repeating(3 * size.width, size.height, kOrange[3].second);
    EXPECT_EQ(Packed(Unpacked(orange, Bgr, ChromaRows::Half), ChromaRows::Half, Uyvy),
              Repeating(2 * size.width, size.height, {128, kY}));
  }
}

TEST(Convert, WeavesAndSplitsNv12Chroma) {
  const Size size = {70, 4};
  const Image luma = test::Noise(70, 4);
  // Each chroma row holds 35 pairs, (1, 2), (3, 4), (5, 6) and so on, which split into 1 3 5 and 2
  // 4 6.
  const std::vector<Image> nv12 = {luma, Repeating(70, 2, {1, 2, 3, 4, 5, 6})};
  const std::vector<Image> i420 = {luma, Repeating(35, 2, {1, 3, 5}), Repeating(35, 2, {2, 4, 6})};
  const auto split = [&](Planes s, Planes t) {
    return Nv12ToI420(s[0], s[1], {t[0], t[1], t[2]}, size);
  };
  const auto weave = [&](Planes s, Planes t) {
    return I420ToNv12({s[0], s[1], s[2]}, t[0], t[1], size);
  };
  EXPECT_EQ(test::RunGuarded(nv12, i420, split), i420);
  EXPECT_EQ(test::RunGuarded(i420, nv12, weave), nv12);
}

TEST(Convert, RefusesPlanesThatCannotHoldThePicture) {
  const Image source = test::Noise(8, 2);
  Image target = {16, 2};
  EXPECT_EQ(Convert({}, Uyvy, target.View(), Bgra, {4, 2}), Status::NullPlane);
  EXPECT_EQ(Convert(source.View(), Uyvy, target.View(), Bgra, {0, 2}), Status::BadSize);
  // A negative height is refused rather than taken to mean bottom-up, which is expressed by the
  // plane instead.
  EXPECT_EQ(Convert(source.View(), Uyvy, target.View(), Uyvy, {4, -2}), Status::BadSize);
  // Four bytes for each of INT_MAX pixels would overflow an int.
  EXPECT_EQ(Convert(source.View(), Uyvy, target.View(), Bgra, {INT_MAX, 1}), Status::BadSize);
  // Four Bgra pixels need 16 bytes, one more than this step.
  EXPECT_EQ(Convert(source.View(), Uyvy, {target.bytes.data(), 15}, Bgra, {4, 2}), Status::BadStep);
  // Only the luma plane is given; the two chroma planes are null.
  EXPECT_EQ(PackedToPlanar(source.View(), Uyvy, {target.View()}, ChromaRows::Full, {4, 2}),
            Status::NullPlane);
  // The target is still all zeros, so each refusal came before any writing.
  EXPECT_EQ(target, (Image{16, 2}));
}

}  // namespace
}  // namespace zd::imaging
