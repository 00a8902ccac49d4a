// Fills, byte arithmetic, mirrors, turns and small filters.
#include "platform/imaging/pixels.h"

#include "platform/imaging/filter.h"
#include "platform/imaging/orient.h"
#include "tests/pictures/pictures.h"

#include <gtest/gtest.h>

namespace zd::imaging {
namespace {

using test::Image;
using test::Repeating;

// Gives an operation that works in place its own guarded copy. The copy overwrites the target's
// dirt first, treating each byte as a pixel, so any layout will do. If copying fails, its status
// is returned and the change is not made.
template <class Change>
Image ChangedInPlace(const Image& image, Change change) {
  return test::RunGuarded(image, image, [&](Plane source, Plane target) {
    RETURN_IF_BAD_STATUS(Copy(source, target, {image.rowBytes, image.rows}, 1));
    return change(target);
  });
}

// Pixels whose bytes count up from ten times the given numbers.
Image Numbered(Size size, int pixelBytes, const std::vector<int>& numbers) {
  Image image = {size.width * pixelBytes, size.height};
  for (size_t i = 0; i < image.bytes.size(); ++i) {
    // Number 3 with 4 bytes becomes 30 31 32 33, so bytes that change places inside a pixel show
    // as well as pixels that do. Numbers run row by row.
    image.bytes[i] = 10 * numbers[i / pixelBytes] + i % pixelBytes;
  }
  return image;
}

TEST(Pixels, FillsWithPatternsOfAnyLength) {
  for (const std::vector<uint8_t>& pixel : {std::vector<uint8_t>{7}, {1, 2, 3}, {1, 2, 3, 4}}) {
    for (const int width : {1, 2, 37}) {
      const Image expected = Repeating(width * static_cast<int>(pixel.size()), 3, pixel);
      // Fill has no source. The expected picture is passed as both arguments only to give
      // RunGuarded a shape.
      const auto fill = [&](Plane, Plane target) { return Fill(target, {width, 3}, pixel); };
      EXPECT_EQ(test::RunGuarded(expected, expected, fill), expected);
    }
  }
}

TEST(Pixels, ChangesBytesWhereTheyStand) {
  const Size size = {11, 2};
  const Image image = Repeating(44, 2, {10, 101, 200, 255});
  const uint8_t addend[] = {0, 1, 2, 200};
  EXPECT_EQ(ChangedInPlace(image, [&](Plane p) { return SetChannel4Ch(p, size, 3, 9); }),
            Repeating(44, 2, {10, 101, 200, 9}));
  // Each entry names the channel to take from: the first is 3, so 255 moves to the front.
  EXPECT_EQ(ChangedInPlace(
                image, [&](Plane p) { return ReorderChannelsInPlace4Ch(p, size, {3, 0, 1, 2}); }),
            Repeating(44, 2, {255, 10, 101, 200}));
  // A factor of 64 halves here. 101 becomes 50.5, plus 1 is 51.5, which rounds to 52. 255 becomes
  // 127.5, plus 200 exceeds a byte and stays at 255.
  EXPECT_EQ(ChangedInPlace(image, [&](Plane p) { return MultiplyAndAdd(p, size, 64, addend); }),
            Repeating(44, 2, {5, 52, 102, 255}));
}

// The picture has the rows 1 2 3 and 4 5 6. Turning left brings the right column, 3 6, to the top;
// turning right brings up the left column from below, 4 1. The turned picture is 2 pixels wide and
// 3 high.
TEST(Orient, MirrorsAndTurnsWholePixels) {
  for (int bytes = 1; bytes <= 4; ++bytes) {
    const Image image = Numbered({3, 2}, bytes, {1, 2, 3, 4, 5, 6});
    const auto mirrored = [&](Reverse reverse) {
      return ChangedInPlace(image,
                            [&](Plane p) { return MirrorInPlace(p, {3, 2}, bytes, reverse); });
    };
    EXPECT_EQ(mirrored(Reverse::Columns), Numbered({3, 2}, bytes, {3, 2, 1, 6, 5, 4}));
    EXPECT_EQ(mirrored(Reverse::Rows), Numbered({3, 2}, bytes, {4, 5, 6, 1, 2, 3}));
    EXPECT_EQ(mirrored(Reverse::Both), Numbered({3, 2}, bytes, {6, 5, 4, 3, 2, 1}));

    const auto turned = [&](Turn turn) {
      return test::RunGuarded(image, {2 * bytes, 3},
                              [&](Plane s, Plane t) { return Rotate(s, {3, 2}, t, bytes, turn); });
    };
    EXPECT_EQ(turned(Turn::Left), Numbered({2, 3}, bytes, {3, 6, 2, 5, 1, 4}));
    EXPECT_EQ(turned(Turn::Right), Numbered({2, 3}, bytes, {4, 1, 5, 2, 6, 3}));
  }
}

TEST(Filter, ConvolvesEachChannelAndRepeatsTheEdges) {
  const auto filtered = [](const Image& image, int channels, const FilterKernel& kernel) {
    return test::RunGuarded(image, image, [&](Plane s, Plane t) {
      return Filter(s, t, {image.rowBytes / channels, image.rows}, channels, kernel);
    });
  };
  constexpr FilterKernel kBlur = {{{{1, 2, 1}, {2, 4, 2}, {1, 2, 1}}}, 16};
  // Repeated edges make the corner count several times. For the first pixel its weights sum to 9,
  // giving 160 * 9 / 16 = 90. Its neighbours get 3 * 160 / 16 = 30, and the diagonal one gets 10.
  EXPECT_EQ(filtered({3, 2, {160, 0, 0, 0, 0, 0}}, 1, kBlur),
            (Image{3, 2, {90, 30, 0, 30, 10, 0}}));
  constexpr FilterKernel kSharpenAlongRows = {{{{}, {-1, 4, -1}, {}}}, 2};
  // Channels are filtered separately. The first gives (-10 + 40 - 250) / 2 = -110, held at 0, and
  // (-10 + 1000 - 250) / 2 = 370, held at 255. The other two are flat and come out unchanged, as
  // the weights sum to the divisor.
  EXPECT_EQ(filtered({6, 1, {10, 50, 100, 250, 50, 100}}, 3, kSharpenAlongRows),
            (Image{6, 1, {0, 50, 100, 255, 50, 100}}));
}

}  // namespace
}  // namespace zd::imaging
