/*
 * Turns a resize along one axis into integer weights and lays them out for the row kernels. For
 * MakeAxisFilter, TapsOfAxis finds the source pixels of every target position, Kernel weighs them
 * by distance and Quantise makes whole numbers of the weights, which are then padded to one common
 * count. MakeRowFilter spreads that result over the interleaved channels, pairs the taps and lets
 * PlaceWindows work out the byte picks.
 */
#include "platform/imaging/resize_tables.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace zd::imaging {
namespace {

constexpr double kLanczosLobes = 3;

// The two-parameter family of cubics: b blurs, c sharpens.
double Cubic(double x, double b, double c) {
  // Expects x from 0 to 2; this branch is the inner part, the next the outer one, which ends at 0.
  // With b = 0 the curve is 1 at x = 0 and 0 at x = 1.
  if (x < 1) return ((12 - 9 * b - 6 * c) * x + (-18 + 12 * b + 6 * c)) * x * x / 6 + 1 - b / 3;
  return ((((-b - 6 * c) * x + (6 * b + 30 * c)) * x - (12 * b + 48 * c)) * x + 8 * b + 24 * c) / 6;
}

double Sinc(double x) {
  return x == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

// The weight of a source pixel by its distance from a target pixel, both between pixel centres and
// in source pixels. `scale` is the target pixel's width.
class Kernel {
 public:
  Kernel(Interpolation interpolation, double scale)
      : interpolation_(interpolation), scale_(scale), stretch_(std::max(scale, 1.0)) {}

  double Radius() const {
    switch (interpolation_) {
      case Interpolation::Area: return (scale_ + 1) / 2;
      case Interpolation::Linear: return stretch_;
      case Interpolation::Lanczos: return kLanczosLobes * stretch_;
      default: return 2 * stretch_;
    }
  }

  // For distances up to the radius.
  double operator()(double distance) const {
    const double x = distance / stretch_;
    switch (interpolation_) {
      // The overlap of a source pixel, 1 wide, with a target pixel `scale_` wide. At scale 2 the
      // radius is 1.5, so a pixel 0.5 away counts fully and one 1.5 away not at all.
      case Interpolation::Area: return std::min({Radius() - distance, scale_, 1.0});
      case Interpolation::Linear: return 1 - x;
      case Interpolation::Lanczos: return Sinc(x) * Sinc(x / kLanczosLobes);
      case Interpolation::CubicSoft: return Cubic(x, 1.0 / 3, 1.0 / 3);
      case Interpolation::CubicCrisp: return Cubic(x, 0, 0.6);
      case Interpolation::CubicSharp: return Cubic(x, 0, 0.75);
      default: return Cubic(x, 0, 0.5);
    }
  }

 private:
  Interpolation interpolation_;
  double scale_;
  // At least 1: shrinking widens the curve, enlarging keeps its natural width.
  double stretch_;
};

struct Taps {
  int first;
  std::vector<int16_t> weights;
};

// Rounds the running total rather than each weight, so that they sum to exactly one. Taps that
// come out as zero are dropped from both ends.
Taps Quantise(int first, const std::vector<double>& weights) {
  const double sum = std::accumulate(weights.begin(), weights.end(), 0.0);
  Taps taps = {first};
  double total = 0;
  long given = 0;
  for (const double weight : weights) {
    total += weight;
    // Three equal weights get 5461, 5462 and 5461, where rounding each would lose one of 16384.
    // `total` adds up in the same order as `sum`, so the last quotient is exactly 1.
    const long share = std::lround(total / sum * kWeightOne) - given;
    given += share;
    if (share == 0 && taps.weights.empty()) {
      ++taps.first;
    } else {
      taps.weights.push_back(static_cast<int16_t>(share));
    }
  }
  while (taps.weights.back() == 0) taps.weights.pop_back();
  return taps;
}

// Positions beyond the source's ends give their weight to the pixels at the ends.
Taps TapsAround(double centre, const Kernel& kernel, int sourceLength) {
  const int from = static_cast<int>(std::ceil(centre - kernel.Radius()));
  const int to = static_cast<int>(std::floor(centre + kernel.Radius()));
  const auto inside = [&](int position) { return std::clamp(position, 0, sourceLength - 1); };
  // Halving four pixels with Linear puts the first centre at 0.5 with radius 2, so positions -1 to
  // 2 count. Position -1 folds onto 0, and the weights 1, 0.75 and 0.25 later become 8192, 6144
  // and 2048.
  std::vector<double> weights(inside(to) - inside(from) + 1);
  for (int i = from; i <= to; ++i) {
    weights[inside(i) - inside(from)] += kernel(std::abs(i - centre));
  }
  return Quantise(inside(from), weights);
}

std::vector<Taps> TapsOfAxis(int sourceLength, int targetLength, Interpolation interpolation) {
  const double scale = static_cast<double>(sourceLength) / targetLength;
  const Kernel kernel(interpolation, scale);
  const bool single = interpolation == Interpolation::Nearest || sourceLength == targetLength;
  std::vector<Taps> all;
  all.reserve(targetLength);
  for (int i = 0; i < targetLength; ++i) {
    // Measured from the source's left edge, where pixel centres lie at halves; hence the 0.5 taken
    // off for TapsAround. Nearest truncates it: from 4 to 2 pixels it picks 1 and 3.
    const double middle = (i + 0.5) * sourceLength / targetLength;
    all.push_back(single ? Taps{static_cast<int>(middle), {kWeightOne}}
                         : TapsAround(middle - 0.5, kernel, sourceLength));
  }
  return all;
}

// Answers false when the taps of either half do not fit into one window.
bool PlaceWindows(RowFilter::Group& group, std::array<int32_t, 2>& windows, int channels) {
  // In x86 byte shuffles an index with its top bit set gives zero, which widens each picked byte
  // to 16 bits.
  constexpr uint8_t kPickZero = 0x80;
  bool fits = true;
  for (int member = 0; member < RowFilter::kGroup; ++member) {
    const int half = member / RowFilter::kHalfGroup;
    const int32_t* firsts = &group.first[half * RowFilter::kHalfGroup];
    windows[half] = *std::min_element(firsts, firsts + RowFilter::kHalfGroup);
    const int tap = group.first[member] - windows[half];
    // Both bytes of the pair, `tap` and `tap + channels`, must lie among the window's 16. With
    // three channels, `tap` may be 12 at most. Beyond that the picks must not be used, and a
    // single misfit clears fitsWindows for the whole row.
    fits &= tap + channels < RowFilter::kWindow;
    const uint8_t picks[] = {static_cast<uint8_t>(tap), kPickZero,
                             static_cast<uint8_t>(tap + channels), kPickZero};
    std::ranges::copy(picks, &group.picks[member * sizeof picks]);
  }
  return fits;
}

}  // namespace

AxisFilter MakeAxisFilter(int sourceLength, int targetLength, Interpolation interpolation) {
  const std::vector<Taps> all = TapsOfAxis(sourceLength, targetLength, interpolation);
  AxisFilter filter;
  for (const Taps& taps : all) filter.taps = std::max<int>(filter.taps, taps.weights.size());
  filter.first.resize(all.size());
  filter.weights.resize(all.size() * filter.taps);
  for (size_t i = 0; i < all.size(); ++i) {
    // Every position reads the same number of taps, so one near the far end starts earlier, behind
    // zero weights. With 4 source pixels and 3 taps, two weights for pixels 2 and 3 are stored
    // from pixel 1 on, after one zero.
    filter.first[i] = std::min(all[i].first, sourceLength - filter.taps);
    const size_t unused = all[i].first - filter.first[i];
    std::ranges::copy(all[i].weights, &filter.weights[i * filter.taps + unused]);
  }
  return filter;
}

RowFilter MakeRowFilter(const AxisFilter& filter, int channels) {
  RowFilter row = {.samples = static_cast<int>(filter.first.size()) * channels,
                   .channels = channels,
                   .pairs = (filter.taps + 1) / 2};
  const int padded = (row.samples + RowFilter::kBlock - 1) / RowFilter::kBlock * RowFilter::kBlock;
  row.groups.resize(padded / RowFilter::kGroup);
  row.windows.resize(row.groups.size());
  row.weights.resize(row.groups.size() * row.pairs);

  for (int x = 0; x < padded; ++x) {
    // Padding repeats the last sample, so its entries still point into the row: 300 samples become
    // 320, the last 20 being copies.
    const int sample = std::min(x, row.samples - 1);
    const size_t group = x / RowFilter::kGroup;
    const int member = x % RowFilter::kGroup;
    row.groups[group].first[member] =
        filter.first[sample / channels] * channels + sample % channels;
    const int16_t* weights = filter.WeightsAt(sample / channels);
    for (int tap = 0; tap < filter.taps; ++tap) {
      // With an odd tap count the last pair's second weight keeps the zero that resize gave it.
      row.weights[group * row.pairs + tap / 2].ofSample[member][tap % 2] = weights[tap];
    }
  }
  for (size_t group = 0; group < row.groups.size(); ++group) {
    row.fitsWindows &= PlaceWindows(row.groups[group], row.windows[group], channels);
  }
  return row;
}

}  // namespace zd::imaging
