// Holds every vector kernel against its plain form.
#include "platform/imaging/kernels.h"

#include "tests/pictures/pictures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zd::imaging {
namespace {

using test::Image;
using test::Noise;

constexpr Packing kPairPackings[] = {Packing::Uyvy, Packing::Yuy2, Packing::Yvyu};
// Counts at, just below and just above multiples of 8 make code that works in blocks meet whole
// blocks as well as leftovers.
constexpr int kCounts[] = {1, 7, 8, 15, 16, 17, 33, 64, 95};

class Avx2Kernels : public testing::Test {
 protected:
  // Skipping in SetUp keeps the test body from running, so no AVX2 kernel is called on a processor
  // without it.
  void SetUp() override {
    if (!HasAvx2()) GTEST_SKIP() << "this processor has no AVX2";
  }

  // Runs the same call through both tables on equal copies of the source. Kernels report no
  // status, so the wrapper answers Ok, and guard pages, padding and differing dirt do the
  // checking.
  template <class Kernels, class Call>
  static void ExpectSame(const Kernels& plain, const Kernels& vector, const Image& source,
                         const Image& target, Call call) {
    const auto run = [&](const Kernels& kernels) {
      return test::RunGuarded(source, target, [&](Plane from, Plane to) {
        call(kernels, from, to);
        return Status::Ok;
      });
    };
    EXPECT_EQ(run(vector), run(plain));
  }

  // Bare pointers are enough, because a single row needs no step.
  template <class Call>
  static void ExpectSameRow(const char* kernel, int sourceBytes, int targetBytes, Call call) {
    SCOPED_TRACE(kernel);
    ExpectSame(kPlainConvert, kAvx2Convert, Noise(sourceBytes, 1), {targetBytes, 1},
               [&](const auto& k, Plane from, Plane to) { call(k, from.data, to.data); });
  }

  template <class Call>
  static void ExpectSameGeometry(const Image& source, const Image& target, Call call) {
    ExpectSame(kPlainGeometry, kAvx2Geometry, source, target, call);
  }
};

TEST_F(Avx2Kernels, ConvertRowsOfAnyLengthLikeThePlainOnes) {
// The call is pasted in as a member of the table k and also turned into text for the trace. Its s
// and t are the lambda's parameters, while n and packing come from the loops around it.
#define EXPECT_SAME_ROW(sourceBytes, targetBytes, call) \
  ExpectSameRow(#call, sourceBytes, targetBytes, [&](const auto& k, auto* s, auto* t) { k.call; })
  for (const int n : kCounts) {
    SCOPED_TRACE(n);
    EXPECT_SAME_ROW(4 * n, 4 * n, reorder(s, t, n, {3, 0, 1, 2}));
    EXPECT_SAME_ROW(3 * n, 4 * n, bgrToBgra(s, t, n));
    EXPECT_SAME_ROW(4 * n, 3 * n, bgraToBgr(s, t, n));
    // Both input rows lie side by side in one buffer, the second starting at n.
    EXPECT_SAME_ROW(2 * n, n, average(s, s + n, t, n));
    EXPECT_SAME_ROW(2 * n, 2 * n, deinterleave(s, t, t + n, n));
    EXPECT_SAME_ROW(2 * n, 2 * n, interleave(s, s + n, t, n));
    for (const Packing packing : kPairPackings) {
      // In this loop n counts pairs, so it stands for 2 * n pixels: 4 * n bytes packed and 8 * n
      // as Bgra.
      EXPECT_SAME_ROW(4 * n, 8 * n, pairsToBgra(s, packing, t, n, kBt601.toRgb));
      EXPECT_SAME_ROW(8 * n, 4 * n, bgraToPairs(s, t, packing, n, kBt601.toYuv));
      // One target buffer holds all three planes. For n = 7, luma takes bytes 0 to 13, Cb 14 to 20
      // and Cr 21 to 27.
      EXPECT_SAME_ROW(4 * n, 4 * n, splitPairs(s, packing, {t, t + 2 * n, t + 3 * n}, n));
      EXPECT_SAME_ROW(4 * n, 4 * n, mergePairs({s, s + 2 * n, s + 3 * n}, t, packing, n));
    }
  }
}

// The vector form relies on saturation in 16 bits, so it is tried on all 2^24 colours.
TEST_F(Avx2Kernels, TurnEveryYuvColourIntoTheSameRgb) {
  // One pair for each combination of Cb and Cr.
  constexpr int kPairs = 256 * 256;
  constexpr YuvToRgb kOddWeights = {459, 55, 137, 542, 0};
  Image source = {4 * kPairs, 1}, plain = {8 * kPairs, 1}, vector = plain;
  uint8_t* pairs = source.bytes.data();
  // Each pair carries luma and 255 - luma, so 128 rounds cover all 256 values.
  for (int luma = 0; luma < 128; ++luma) {
    for (int i = 0; i < kPairs; ++i) {
      // Written out on a little-endian machine, the bytes are Cb, luma, Cr, luma. With i = 0x1234
      // and luma 5 they are 34 05 12 FA.
      const uint32_t pair = (i & 0xFF) | luma << 8 | (i >> 8) << 16 | (255u - luma) << 24;
      std::memcpy(pairs + 4 * i, &pair, sizeof pair);
    }
    for (const YuvToRgb& matrix : {kBt601.toRgb, kOddWeights}) {
      kPlainConvert.pairsToBgra(pairs, Packing::Uyvy, plain.bytes.data(), kPairs, matrix);
      kAvx2Convert.pairsToBgra(pairs, Packing::Uyvy, vector.bytes.data(), kPairs, matrix);
      ASSERT_TRUE(plain == vector) << "luma " << luma;
    }
  }
}

TEST_F(Avx2Kernels, FilterLikeThePlainOnes) {
  const std::pair<int, int> lengths[] = {{1, 40},   {45, 131}, {96, 64}, {130, 65},
                                         {180, 41}, {330, 47}, {300, 2}};
  for (const auto method : {Interpolation::Nearest, Interpolation::Linear, Interpolation::Cubic,
                            Interpolation::Lanczos}) {
    for (const auto& [from, to] : lengths) {
      SCOPED_TRACE(testing::Message() << int(method) << ": " << from << " to " << to);
      const AxisFilter axis = MakeAxisFilter(from, to, method);
      // The weights for one output position, the middle one, are enough for the column filter,
      // which makes a single row.
      const std::span weights(axis.WeightsAt(to / 2), axis.taps);
      // The source has one row per tap, each as wide as the output.
      ExpectSameGeometry(Noise(to, axis.taps), {to, 1}, [&](const auto& k, Plane s, Plane t) {
        k.filterColumns(s, weights, t.data, to);
      });
      for (int channels = 1; channels <= 4; ++channels) {
        const RowFilter row = MakeRowFilter(axis, channels);
        // The source is kSlack bytes longer than its pixels. It can end at a guard page, so the
        // extra bytes must really exist for a row filter that counts on them.
        ExpectSameGeometry(
            Noise(from * channels + RowFilter::kSlack, 1), {row.samples, 1},
            [&](const auto& k, Plane s, Plane t) { k.filterRow(s.data, row, t.data); });
      }
    }
  }
}

TEST_F(Avx2Kernels, ReverseAndTransposeLikeThePlainOnes) {
  for (int bytes = 1; bytes <= 4; ++bytes) {
    for (const Size size : {Size{3, 5}, {16, 32}, {77, 33}, {129, 70}}) {
      SCOPED_TRACE(testing::Message() << bytes << " bytes, " << size.width << " wide");
      const Image source = Noise(size.width * bytes, size.height);
      // Rows and columns swap but pixels stay whole: 3 x 5 pixels of 4 bytes go from 5 rows of 12
      // bytes to 3 rows of 20.
      ExpectSameGeometry(source, {size.height * bytes, size.width},
                         [&](const auto& k, Plane s, Plane t) { k.transpose(s, size, t, bytes); });
      ExpectSameGeometry(source, {source.rowBytes, 1}, [&](const auto& k, Plane s, Plane t) {
        // The kernel works in place, so the first source row is copied into the target before it
        // is reversed there.
        std::memcpy(t.data, s.data, source.rowBytes);
        k.reverseInPlace(t.data, size.width, bytes);
      });
    }
  }
}

}  // namespace
}  // namespace zd::imaging
