#include "media/video/vertical_filter.h"

#include "foundation/mix_rows.h"
#include "foundation/rounding.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <numeric>

namespace zd {
namespace {

using Setup = VerticalFilter::Setup;
using Taps = VerticalFilter::Taps;
using RealWeights = std::array<double, VerticalFilter::kMaxTaps>;

constexpr int kWeightSum = 255;
constexpr int kFewestGaussianTaps = 3;

bool IsOneField(FieldMode mode) {
  return mode == FieldMode::UpperField || mode == FieldMode::LowerField;
}

// The distance between the source rows that one target row may use.
int RowSpacing(FieldMode mode) { return mode == FieldMode::Progressive ? 1 : 2; }

double EffectiveStrength(const Setup& setup) {
  if (!IsOneField(setup.mode)) return setup.strength;
  return setup.strength * (setup.sourceRows != setup.targetRows ? 1.5 : 0.75);
}

int TapCount(const Setup& setup) {
  if (setup.strength <= 0) return setup.strength == 0 ? 2 : 1;
  const int from = setup.sourceRows;
  const int to = setup.targetRows;
  const int rowsPerField = setup.mode == FieldMode::BothFields ? to / 2 : to;
  if (from / RowSpacing(setup.mode) == rowsPerField) return 1;

  const int base = from > to ? std::max(5, static_cast<int>(1.5 * from / to + 1.0)) : 4;
  return std::clamp(RoundToInt32(base * EffectiveStrength(setup)), kFewestGaussianTaps,
                    VerticalFilter::kMaxTaps);
}

double Ratio(const Setup& setup) { return double(setup.sourceRows) / setup.targetRows; }

double FilterWeight(const Setup& setup, double rowsAway) {
  const double distance = std::abs(rowsAway * (IsOneField(setup.mode) ? 2.0 : 1.0));
  if (setup.strength <= 0) return std::max(0.0, RowSpacing(setup.mode) - distance);

  const double width = Ratio(setup) * EffectiveStrength(setup);
  double sigma = Ratio(setup) <= 1 ? width * 1.5 : width / 1.2;
  if (setup.mode != FieldMode::BothFields) sigma /= 2;
  return std::exp(-distance * distance / (2 * sigma * sigma)) /
         (sigma * std::sqrt(2 * std::numbers::pi));
}

// The permitted rows around a position, nearest first.
Taps NearestRows(const Setup& setup, double position, int parity, int wanted) {
  const int spacing = RowSpacing(setup.mode);
  const int centre = RoundToInt32(position);
  const int towards = centre <= position ? 1 : -1;
  Taps found;
  for (int step = 0; step <= 2 * spacing * wanted && found.count < wanted; ++step) {
    const int row = centre + towards * (step % 2 ? (step + 1) / 2 : -step / 2);
    if (row >= 0 && row < setup.sourceRows && row % spacing == parity) {
      found.taps[found.count++].row = row;
    }
  }
  if (found.count == 0) {
    // The position lies beyond the last permitted row, or a single row has no lower field.
    const int last = setup.sourceRows - 1;
    found.taps[found.count++].row = std::max(last - (last % spacing != parity), 0);
  }
  return found;
}

// Drops the taps that are left when the weights have reached their sum.
void QuantizeFilterWeights(Taps& taps, const RealWeights& weights) {
  const double sum = std::accumulate(weights.begin(), weights.end(), 0.0);
  int used = 0;
  int total = 0;
  for (; sum > 0 && used < taps.count && total < kWeightSum; ++used) {
    const int weight = std::min(RoundToInt32(weights[used] / sum * kWeightSum), kWeightSum - total);
    taps.taps[used].weight = static_cast<uint8_t>(weight);
    total += weight;
  }
  taps.taps[0].weight += kWeightSum - total;
  taps.count = std::max(used, 1);
}

Taps BuildTaps(const Setup& setup, int targetRow, int wanted) {
  int parity = setup.mode == FieldMode::LowerField ? 1 : 0;
  if (setup.mode == FieldMode::BothFields) {
    if (setup.swapFields) targetRow ^= 1;
    parity = targetRow % 2;
  }
  const double position = targetRow * Ratio(setup);

  Taps taps = NearestRows(setup, position, parity, wanted);
  RealWeights weights = {};
  for (int i = 0; i < taps.count; ++i) {
    weights[i] = FilterWeight(setup, taps.taps[i].row - position);
  }
  QuantizeFilterWeights(taps, weights);
  return taps;
}

}  // namespace

imaging::Status VerticalFilter::Configure(const Setup& setup) {
  if (setup.sourceRows < 1 || setup.targetRows < 1) return imaging::Status::BadSize;
  const int wanted = TapCount(setup);
  rows_.resize(setup.targetRows);
  for (int row = 0; row < setup.targetRows; ++row) rows_[row] = BuildTaps(setup, row, wanted);
  return imaging::Status::Ok;
}

void VerticalFilter::MixRows(int targetRow, imaging::ConstPlane source, uint8_t* target,
                             size_t bytes) const {
  const auto& [count, taps] = rows_[targetRow];
  std::array<WeightedRow, kMaxTaps> rows;
  for (int i = 0; i < count; ++i) rows[i] = EvenlyWeighted(source.Row(taps[i].row), taps[i].weight);

  switch (count) {
    case 1: std::memcpy(target, rows[0].bytes, bytes); break;
    case 2: MixRows2SSE(target, rows[0], rows[1], bytes); break;
    case 3: MixRows3SSE(target, rows[0], rows[1], rows[2], bytes); break;
    default: MixRowsNSSE(target, std::span(rows).first(count), bytes);
  }
}

}  // namespace zd
