// Decisions drawn from the run's seed. Each thread throws dice of its own, so that what one thread
// decides is the same when the run is replayed with that seed.
#pragma once

#include <cstdint>
#include <iterator>
#include <random>

namespace zd::soak {

class Dice {
 public:
  Dice(uint64_t seed, uint64_t thread) : engine_(seed + thread * 0x9E3779B97F4A7C15ull) {}

  // From low to high, both included.
  int Between(int low, int high) { return std::uniform_int_distribution(low, high)(engine_); }
  int Below(size_t count) { return Between(0, static_cast<int>(count) - 1); }
  bool Chance(double probability) { return std::bernoulli_distribution(probability)(engine_); }

  template <class Choices>
  const auto& Pick(const Choices& choices) {
    return choices[Below(std::size(choices))];
  }

 private:
  std::mt19937_64 engine_;
};

}  // namespace zd::soak
