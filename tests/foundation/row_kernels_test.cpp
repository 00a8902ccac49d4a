#include "foundation/hex_text.h"
#include "foundation/mix_rows.h"
#include "foundation/pixel_rows.h"
#include "tests/pictures/pictures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zd {
namespace {

using imaging::Plane;
using test::Image;
using test::Repeating;

using Weights = decltype(WeightedRow::weights);

std::vector<InstructionSet> InstructionSets() {
  return {InstructionSet::Plain, BestInstructionSet()};
}

// Mixes the image's rows, with the kernel for their number.
Image Mixed(const Image& image, const std::vector<Weights>& weights, InstructionSet set) {
  return test::RunGuarded(image, {image.rowBytes, 1}, [&](Plane source, Plane target) {
    std::vector<WeightedRow> rows;
    for (int y = 0; y < image.rows; ++y) rows.push_back({source.Row(y), weights[y]});
    switch (rows.size()) {
      case 2: MixRows2SSE(target.data, rows[0], rows[1], image.rowBytes, set); break;
      case 3: MixRows3SSE(target.data, rows[0], rows[1], rows[2], image.rowBytes, set); break;
      default: MixRowsNSSE(target.data, rows, image.rowBytes, set);
    }
    return imaging::Status::Ok;
  });
}

TEST(MixRows, RoundsWrapsAndSaturatesAlikeAlongTheWholeRow) {
  const struct {
    uint8_t value;
    std::vector<uint16_t> weights;
    uint8_t expected;
  } cases[] = {
      {255, {128, 127}, 254},       {128, {85, 85, 85}, 127}, {201, {256, 0}, 201},
      {128, {64, 64, 64, 63}, 128}, {255, {200, 200}, 255},   {255, {256, 256, 256, 256}, 255},
      {128, {512 + 16, 0}, 8},
  };
  for (const InstructionSet set : InstructionSets()) {
    for (const auto& c : cases) {
      std::vector<Weights> weights;
      for (const uint16_t weight : c.weights) weights.push_back(EvenlyWeighted({}, weight).weights);
      const Image flat = Repeating(171, static_cast<int>(weights.size()), {c.value});
      EXPECT_EQ(Mixed(flat, weights, set), Repeating(171, 1, {c.expected}));
    }
  }
}

TEST(MixRows, WeighsEachBytePositionOnItsOwn) {
  const std::vector<Weights> weights = {{256, 0, 128, 64, 1, 300, 77, 5},
                                        {0, 256, 128, 64, 999, 3, 60, 5},
                                        {1, 2, 3, 4, 5, 6, 7, 8},
                                        {9, 0, 9, 0, 90, 0, 0, 200}};
  EXPECT_EQ(Mixed({4, 2, {10, 10, 10, 10, 31, 31, 31, 31}}, weights, InstructionSet::Plain),
            (Image{4, 1, {10, 31, 20, 10}}));
  for (const int rows : {2, 3, 4}) {
    const Image noise = test::Noise(301, rows);
    EXPECT_EQ(Mixed(noise, weights, BestInstructionSet()),
              Mixed(noise, weights, InstructionSet::Plain));
  }
}

TEST(UnpremultiplyAlpha, IsExactForEveryColourAndAlphaInPlaceAndLeavesTheTail) {
  constexpr int kPixels = 256 * 256 + 7;
  Image source = Repeating(4 * kPixels, 1, {64, 64, 64, 128});
  Image expected = source;
  for (int i = 0; i < kPixels - 3; ++i) {
    const int alpha = i / 256 % 256;
    const long factor = alpha ? std::min(std::lround(65280.0 / alpha), 32767L) : 0;
    for (int channel = 0; channel < 3; ++channel) {
      const int colour = source.bytes[4 * i + channel] = (i + 85 * channel) % 256;
      expected.bytes[4 * i + channel] = std::min(colour * factor >> 8, 255L);
    }
    source.bytes[4 * i + 3] = expected.bytes[4 * i + 3] = alpha;
  }
  for (const InstructionSet set : InstructionSets()) {
    Image image = source;
    UnpremultiplyAlphaSSE(image.bytes.data(), image.bytes.data(), kPixels, set);
    EXPECT_EQ(image, expected);
  }
}

TEST(HexEncodeBytes, WritesUpperCasePairs) {
  const uint8_t bytes[] = {0x0A, 0xFF};
  EXPECT_EQ(HexEncodeBytes(bytes), L"0AFF");
  EXPECT_EQ(HexEncodeBytes(bytes, HexSeparator::Blank), L"0A FF");
  EXPECT_EQ(HexEncodeBytes({}, HexSeparator::Blank), L"");
}

}  // namespace
}  // namespace zd
