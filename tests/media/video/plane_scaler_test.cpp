/*
 * Checks the weights of the vertical filter by themselves, then whole planes scaled with a worker
 * pool. Expected taps are listed with the heaviest first, and each list sums to 255.
 */
#include "media/video/plane_scaler.h"

#include "tests/media/video/canvas.h"
#include "tests/support/results.h"

namespace zd::test {
namespace {

using enum FieldMode;
using RowsAndWeights = std::vector<std::pair<int, int>>;

RowsAndWeights TapsOf(const VerticalFilter::Setup& setup, int row) {
  VerticalFilter filter;
  EXPECT_EQ(filter.Configure(setup), imaging::Status::Ok);
  RowsAndWeights found;
  const auto& [count, taps] = filter.TapsOf(row);
  for (int i = 0; i < count; ++i) found.emplace_back(taps[i].row, taps[i].weight);
  return found;
}

TEST(VerticalFilter, WeighsTheNearestPermittedRows) {
  // Gaussians with a sigma of 2 / 1.2 / 2, of 2.5 / 1.2, and of 1.5 x 0.75 x 1.5 / 1.2 / 2 at twice
  // the distance.
  EXPECT_EQ(TapsOf({480, 240, Progressive, 1.0}, 10),
            (RowsAndWeights{{20, 122}, {21, 60}, {19, 60}, {22, 7}, {18, 6}}));
  // Row 11 falls at 11 * 2.5 = 27.5 and may use only odd rows, those of its own field, so 27 and
  // 29 lie 0.5 and 1.5 away.
  EXPECT_EQ(TapsOf({1080, 432, BothFields, 1.0}, 11),
            (RowsAndWeights{{27, 96}, {29, 77}, {25, 48}, {31, 24}, {23, 10}}));
  // Row 2 falls at 3, midway between the even rows 2 and 4. One of them gets the odd unit, which
  // keeps the sum at 255.
  EXPECT_EQ(TapsOf({1080, 720, UpperField, 0.75}, 2),
            (RowsAndWeights{{4, 128}, {2, 127}, {6, 0}, {0, 0}, {8, 0}, {10, 0}}));

  // 5 * 4 / 16 = 1.25, with no half-row offset, so row 1 gets three quarters of 255 and row 2 the
  // rest.
  EXPECT_EQ(TapsOf({4, 16, Progressive, 0}, 5), (RowsAndWeights{{1, 191}, {2, 64}}));
  EXPECT_EQ(TapsOf({1080, 540, LowerField, 1.0}, 7), (RowsAndWeights{{15, 255}}));
  EXPECT_EQ(TapsOf({8, 8, BothFields, 1.0, true}, 4), (RowsAndWeights{{5, 255}}));
}

TEST(VerticalFilter, ARowWithoutWeightTakesTheNearestOfItsField) {
  EXPECT_EQ(TapsOf({1080, 1080, UpperField, -1}, 501), (RowsAndWeights{{502, 255}}));
  // Row 1080 would be just as near but lies outside the picture. The single source row below has
  // no odd row at all, so row 0 must serve.
  EXPECT_EQ(TapsOf({1080, 1080, UpperField, -1}, 1079), (RowsAndWeights{{1078, 255}}));
  EXPECT_EQ(TapsOf({1, 4, LowerField, 0.5}, 3), (RowsAndWeights{{0, 255}}));
}

class PlaneScalerTest : public testing::Test {
 protected:
  // Scales grey bytes into a dirty plane with padded rows.
  Bytes Scale(const Bytes& bytes, imaging::Size from, imaging::Size to, const ScaleParams& params) {
    const Canvas target(Custom(kRGB8, to.width, to.height));
    const ConstPlaneView source = {{bytes.data(), from.width}, from, 1};
    EXPECT_OK(scaler_.ScalePlane(source, target.picture.planes[0], params));
    EXPECT_TRUE(target.IsPaddingUntouched());
    return PixelsOf(target.picture);
  }

  // Declared before the scaler that is built from it, and so destroyed after it.
  WorkerPool pool_;
  PlaneScaler scaler_{pool_};
};

TEST_F(PlaneScalerTest, UnscaledRowsAreCopiedAndShifted) {
  const Bytes rows = {1, 2, 3, 4};
  const auto shifted = [&](FieldMode mode, RowShift shift) {
    return Scale(rows, {1, 4}, {1, 4}, {.strength = 0.5, .mode = mode, .shift = shift});
  };
  EXPECT_EQ(shifted(Progressive, RowShift::None), rows);
  EXPECT_EQ(shifted(BothFields, RowShift::Down), (Bytes{1, 1, 2, 3}));
  EXPECT_EQ(shifted(BothFields, RowShift::Up), (Bytes{2, 3, 4, 4}));
}

TEST_F(PlaneScalerTest, ThreeTapsRoundDownAndMoreRoundUp) {
  const Bytes white(35 * 40, 255);
  // The input is flat white, so any departure from 255 is rounding alone. The pixel read is the
  // last of row 5, where a width of 35 leaves a remainder.
  const auto middle = [&](double strength) {
    return Scale(white, {35, 40}, {35, 10}, {.strength = strength})[35 * 5 + 34];
  };
  EXPECT_EQ(middle(-1), 255);
  EXPECT_EQ(middle(0.4), 254);
  EXPECT_EQ(middle(1), 255);
}

TEST_F(PlaneScalerTest, SharpensWithinFieldsOrAfterScalingAlongRows) {
  // Only rows 0, 2 and 4 share a field with the spot. It becomes (10 * 120 - 8 * 100) / 2 = 200,
  // and a neighbour (10 * 100 - 7 * 100 - 120) / 2 = 90, while the other field stays at 100. In
  // the softening case the middle is (200 + 16 * 120 + 200) / 20 = 116.
  Bytes spot(3 * 6, 100);
  spot[3 * 2 + 1] = 120;
  // A centre of 10 and eight times -1, over 2.
  EXPECT_EQ(
      Scale(spot, {3, 6}, {3, 6}, {.mode = BothFields, .sharpenPercent = 80}),
      (Bytes{90, 90, 90, 100, 100, 100, 90, 200, 90, 100, 100, 100, 90, 90, 90, 100, 100, 100}));
  // 2, 16, 2 over 20.
  EXPECT_EQ(Scale({100, 120, 100}, {3, 1}, {3, 1}, {.sharpenPercent = -36}),
            (Bytes{102, 116, 102}));
}

}  // namespace
}  // namespace zd::test
