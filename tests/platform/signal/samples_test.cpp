/*
 * Converts single samples between integer and float formats and checks the exact result. A helper
 * carries the sample in and out as a double, so one table can mix formats, and a second test sends
 * integers to float and back. Comparison is exact throughout, so the expected numbers include the
 * rounding of a float.
 */
#include "platform/signal/samples.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace zd {
namespace {

using enum SampleType;
using enum SampleScale;

// One sample of any type, in and out as a double.
double Convert(SampleType from, double value, SampleType to, SampleScale scale) {
  // The sample travels in a 32-bit word, as its bits for Float and as a number otherwise. A 16- or
  // 24-bit sample is read from the word's first bytes, which are its low ones only on a
  // little-endian machine.
  const int32_t source = from == Float ? std::bit_cast<int32_t>(static_cast<float>(value))
                                       : static_cast<int32_t>(value);
  uint32_t target = 0;
  ConvertSamples({from, reinterpret_cast<const uint8_t*>(&source)},
                 {to, reinterpret_cast<uint8_t*>(&target)}, 1, scale);
  if (to == Float) return std::bit_cast<float>(target);
  const size_t unusedBits = 32 - 8 * SampleBytes(to);
  // Shifting up and back down copies the sign bit into the unused bits: the Int24 pattern 0xFFFD00
  // becomes 0xFFFD0000 and then -768.
  return static_cast<int32_t>(target << unusedBits) >> unusedBits;
}

TEST(Samples, RoundHalfToEvenAndSaturate) {
  // Symmetric maps s to (s + 0.5) / 32767.5 for Int16, so both ends reach exactly -1 and 1 while 0
  // becomes slightly positive. Halves go to the even neighbour: Int24 128 and 384 are 0.5 and 1.5
  // steps of Int16 and give 0 and 2.
  const struct {
    SampleType from;
    double value;
    SampleType to;
    SampleScale scale;
    double expected;
  } cases[] = {
      {Int16, -32768, Float, Symmetric, -1},
      {Int16, 32767, Float, Symmetric, 1},
      {Int16, 0, Float, Symmetric, 1.5259022e-5f},
      // The product and the sum are each rounded to a float; (s + 0.5) / 32767.5 gives
      // -0.998046815.
      {Int16, -32704, Float, Symmetric, -0.998046875},
      {Int16, 16384, Float, Binary, 0.5},
      {Int16, -3, Int24, Binary, -768},
      {Int16, -32768, Int32, Binary, INT32_MIN},
      {Int24, 0x7FFFFF, Int16, Binary, 32767},
      {Int24, 128, Int16, Binary, 0},
      {Int24, 384, Int16, Binary, 2},
      {Int24, -384, Int16, Binary, -2},
      {Int24, -0x800000, Float, Symmetric, -1},
      {Int32, 0x28000, Int16, Binary, 2},
      {Int32, 0x40000001, Float, Symmetric, 0.5},
      {Float, 0.5, Int16, Symmetric, 16383},
      {Float, 0.5, Int16, Binary, 16384},
      {Float, 1.5, Int16, Symmetric, 32767},
      {Float, -INFINITY, Int16, Symmetric, -32768},
      {Float, 0, Int24, Symmetric, 0},
      {Float, 1, Int24, Binary, 0x7FFFFF},
      {Float, 1, Int32, Binary, INT32_MAX},
      {Float, -1e30, Int32, Binary, INT32_MIN},
      {Float, NAN, Int32, Binary, 0},
      {Float, 7, Float, Symmetric, 7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Convert(c.from, c.value, c.to, c.scale), c.expected) << "case " << &c - cases;
  }
}

TEST(Samples, SurviveSymmetricFloats) {
  for (const auto& [type, limit, step] : {std::tuple(Int16, 1 << 15, 1), {Int24, 1 << 23, 255}}) {
    // Int16 is tried in full. The step of 255 for Int24 lowers the last byte by one each time, so
    // its 256 values all occur without visiting all 16 million samples.
    for (int value = -limit; value < limit; value += step) {
      ASSERT_EQ(Convert(Float, Convert(type, value, Float, Symmetric), type, Symmetric), value);
    }
  }
}

}  // namespace
}  // namespace zd
