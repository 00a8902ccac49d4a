// Conversions between sample types, exact to the bit, and sums of samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zd {

// Integers are signed and little-endian; floats reach full scale at -1 and 1.
enum class SampleType { Int16, Int24, Int32, Float };

constexpr size_t SampleBytes(SampleType type) {
  return type == SampleType::Int16 ? 2 : type == SampleType::Int24 ? 3 : 4;
}

// How 16-bit and 24-bit integers relate to floats. All other conversions are binary.
enum class SampleScale {
  Binary,     // By a power of two: 0 stays 0, and the highest integer is just below 1.
  Symmetric,  // The lowest and highest integers are -1 and 1, so 0 is half a step above 0.
};

// The samples of one channel, at any alignment.
template <class Byte>
struct SampleRun {
  SampleType type;
  Byte* first;
  size_t step = SampleBytes(type);  // In bytes.
};

// Integers are rounded half to even and saturated. A source without an address is silent.
void ConvertSamples(SampleRun<const uint8_t> source, SampleRun<uint8_t> target, size_t count,
                    SampleScale scale = SampleScale::Binary);

// Add the source to a target of the same length. Integers saturate; floats have no limit.
void AddSamples16(std::span<const int16_t> source, std::span<int16_t> target);
void AddSamplesFloat(std::span<const float> source, std::span<float> target);

}  // namespace zd
