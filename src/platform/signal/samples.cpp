/*
 * Converts runs of samples between types and adds blocks of samples. ConvertSamples turns both
 * runtime types into tag types through nested WithType calls, so the loop in Convert has no switch
 * on the type. Each tag loads a sample from unaligned bytes and stores one from a double; integers
 * are rounded and limited there.
 */
#include "platform/signal/samples.h"

#include "platform/signal/nearest_sample.h"

#include <cstring>
#include <functional>
#include <type_traits>

namespace zd {
namespace {

template <int kWidth>
struct Integer {
  static constexpr int kBits = kWidth;
  static constexpr double kFullScale = int64_t{1} << (kBits - 1);

  static int32_t Load(const uint8_t* bytes) {
    uint32_t word = 0;
    std::memcpy(&word, bytes, kBits / 8);
    // The shift up puts the sample's sign at bit 31 and the arithmetic shift down spreads it: the
    // 24-bit 0xFFFFFF becomes 0xFFFFFF00, then -1.
    return static_cast<int32_t>(word << (32 - kBits)) >> (32 - kBits);
  }
  static void Store(uint8_t* bytes, double value) {
    const int32_t sample = NearestSample<kBits>(value);
    std::memcpy(bytes, &sample, kBits / 8);
  }
};

struct Float {
  static constexpr int kBits = 32;
  static constexpr double kFullScale = 1;

  static float Load(const uint8_t* bytes) {
    float sample = 0;
    std::memcpy(&sample, bytes, sizeof sample);
    return sample;
  }
  static void Store(uint8_t* bytes, double value) {
    const auto sample = static_cast<float>(value);
    std::memcpy(bytes, &sample, sizeof sample);
  }
};

// The symmetric scale: 16 bits are worked in single precision, 24 bits in double precision.
float SymmetricValue(Integer<16>, Float, int32_t s) { return s * 3.0518044e-5f + 1.5259022e-5f; }
// -8388608 gives -8388607.5 / 8388607.5 = -1, and 8388607 gives 1.
double SymmetricValue(Integer<24>, Float, int32_t s) { return (s + 0.5) / 8388607.5; }
float SymmetricValue(Float, Integer<16>, float x) { return x * 32767.5f - 0.5f; }
double SymmetricValue(Float, Integer<24>, float x) { return x * 8388607.5 - 0.5; }

template <class Visitor>
void WithType(SampleType type, Visitor visit) {
  switch (type) {
    case SampleType::Int16: return visit(Integer<16>{});
    case SampleType::Int24: return visit(Integer<24>{});
    case SampleType::Int32: return visit(Integer<32>{});
    case SampleType::Float: return visit(Float{});
  }
}

template <class From, class To>
void Convert(SampleRun<const uint8_t> source, SampleRun<uint8_t> target, size_t count,
             SampleScale scale) {
  const auto each = [=](auto convert) {
    for (size_t i = 0; i < count; ++i) {
      convert(source.first + i * source.step, target.first + i * target.step);
    }
  };
  // Equal types are copied as bytes, so floats beyond full scale come through unchanged.
  if constexpr (std::is_same_v<From, To>) {
    return each([](auto* from, auto* to) { std::memcpy(to, from, To::kBits / 8); });
  } else if constexpr (requires { SymmetricValue(From{}, To{}, 0); }) {
    if (scale == SampleScale::Symmetric) {
      return each([](auto* from, auto* to) {
        To::Store(to, SymmetricValue(From{}, To{}, From::Load(from)));
      });
    }
  }
  each([](auto* from, auto* to) {
    // Int16 to Int32 multiplies by 2^31 / 2^15, so 1 becomes 65536.
    To::Store(to, From::Load(from) * (To::kFullScale / From::kFullScale));
  });
}

}  // namespace

void ConvertSamples(SampleRun<const uint8_t> source, SampleRun<uint8_t> target, size_t count,
                    SampleScale scale) {
  static constexpr uint8_t kSilence[sizeof(int32_t)] = {};
  // Silence takes the target's type to reach the plain copy; on the symmetric scale an integer 0
  // would come out half a step above 0. The step of 0 rereads the same zero bytes.
  if (!source.first) source = {target.type, kSilence, 0};

  WithType(source.type, [&]<class From>(From) {
    WithType(target.type, [&]<class To>(To) { Convert<From, To>(source, target, count, scale); });
  });
}

void AddSamples16(std::span<const int16_t> source, std::span<int16_t> target) {
  std::ranges::transform(source, target, target.begin(), [](int a, int b) {
    // The sum is an int, so 30000 + 10000 is 40000 before it is limited to 32767.
    return static_cast<int16_t>(std::clamp(a + b, INT16_MIN, INT16_MAX));
  });
}

void AddSamplesFloat(std::span<const float> source, std::span<float> target) {
  std::ranges::transform(source, target, target.begin(), std::plus());
}

}  // namespace zd
