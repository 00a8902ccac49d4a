#include "platform/signal/polyphase_filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <stdexcept>

namespace zd {
namespace {

constexpr double kRollOff = 0.95;  // Of the Nyquist frequency of the lower rate.
constexpr double kKaiserAlpha = 9;
constexpr double kGain = 0.98;  // Leaves room for the filter's overshoot.
// Interpolating between this many phases errs by less than the filter lets through.
constexpr uint64_t kMostPhases = 1024;

// The modified Bessel function of order 0.
double BesselI0(double x) {
  double sum = 1;
  double term = 1;
  for (int k = 1; term > sum * 1e-12; ++k) {
    term *= x * x / (4.0 * k * k);
    sum += term;
  }
  return sum;
}

double Sinc(double x) {
  return x == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

// The taps of an output that lies a fraction of a sample behind an input sample.
FilterTaps DesignTaps(double cutoff, double fraction) {
  constexpr double kHalfLength = PolyphaseFilter::kHalfLength;
  std::array<double, kFilterTaps> weights{};
  for (size_t tap = 0; tap < kFilterTaps; ++tap) {
    const double distance = tap - (kHalfLength - 1) - fraction;
    const double edge = distance / kHalfLength;
    weights[tap] = Sinc(cutoff * distance) * BesselI0(kKaiserAlpha * std::sqrt(1 - edge * edge));
  }

  // Every phase gets the same gain, so that a constant comes out as a constant.
  const double scale = kGain / std::accumulate(weights.begin(), weights.end(), 0.0);
  FilterTaps taps{};
  std::ranges::transform(weights, taps.weights.begin(),
                         [=](double weight) { return static_cast<float>(weight * scale); });
  return taps;
}

}  // namespace

PolyphaseFilter::PolyphaseFilter(RatePair rates) {
  if (rates.input == 0 || rates.output == 0) throw std::invalid_argument("sample rate");
  const uint32_t common = std::gcd(rates.input, rates.output);
  phases_ = rates.output / common;
  step_ = rates.input / common;
  advance_ = {step_ / phases_, step_ % phases_};

  const double cutoff = kRollOff * std::min(1.0, static_cast<double>(rates.output) / rates.input);
  const uint64_t rows = std::min(phases_, kMostPhases);
  table_.resize(rows + 1);
  for (uint64_t row = 0; row <= rows; ++row) {
    table_[row] = DesignTaps(cutoff, static_cast<double>(row) / rows);
  }
}

size_t PolyphaseFilter::CountBefore(FilterPosition position, uint64_t end) const {
  if (position.sample >= end) return 0;
  return ((end - position.sample) * phases_ - position.phase + step_ - 1) / step_;
}

FilterWindow PolyphaseFilter::Next(FilterPosition& position, FilterTaps& spare) const {
  const FilterWindow window = {.firstInput = position.sample - (kHalfLength - 1),
                               .taps = phases_ <= kMostPhases
                                           ? &table_[position.phase]
                                           : &Interpolate(position.phase, spare)};

  position.sample += advance_.sample;
  position.phase += advance_.phase;
  if (position.phase >= phases_) {
    position.phase -= phases_;
    ++position.sample;
  }
  return window;
}

const FilterTaps& PolyphaseFilter::Interpolate(uint64_t phase, FilterTaps& taps) const {
  const uint64_t row = phase * kMostPhases / phases_;
  const float share = static_cast<float>(phase * kMostPhases % phases_) / phases_;
  std::ranges::transform(table_[row].weights, table_[row + 1].weights, taps.weights.begin(),
                         [=](float low, float high) { return low + (high - low) * share; });
  return taps;
}

}  // namespace zd
