/*
 * Computes a tone whose samples carry their own position, and recovers that position from captured
 * bytes. ToneSample is the one definition of a sample: WriteTone stores its values, and
 * ReadToneNumber takes a claimed position from the lowest bits, then compares every sample of the
 * checked channels with it. Store and Load must mirror each other exactly, since the comparison
 * allows no difference.
 */
#include "simulators/common/test_tone.h"

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace zd::sim {
namespace {

constexpr int kPeriod = 192;  // 250 Hz.
constexpr int kFirstHarmonic = 4;
constexpr double kAmplitude = 4096;  // -18 dBFS.
constexpr float kFullScale = 32768;

// The four lowest bits of a block's samples: a mark on the first, and three bits of the block's
// number in each.
constexpr int kBlock = 16;
constexpr int kDigitBits = 3;
constexpr int kBlockMark = 1 << kDigitBits;
constexpr int kDigitMask = kBlockMark - 1;

const auto kSine = [] {
  std::array<int16_t, kPeriod> sine{};
  for (int i = 0; i < kPeriod; ++i) {
    const long level = std::lround(kAmplitude * std::sin(2 * std::numbers::pi * i / kPeriod));
    // Clears the four lowest bits, so that ToneSample can put its count there with an OR. Negative
    // levels go down as well: 134 becomes 128, and -134 becomes -144.
    sine[i] = static_cast<int16_t>(level & ~(kBlockMark | kDigitMask));
  }
  return sine;
}();

size_t SampleBytes(const AudioProps& props) { return (std::abs(props.bits) + 7) / 8; }

void Store(const AudioProps& props, int16_t value, uint8_t* sample) {
  if (props.bits == kFloatBits) {
    // Dividing by a power of two is exact here, so Load gets the same integer back.
    const float scaled = static_cast<float>(value) / kFullScale;
    std::memcpy(sample, &scaled, sizeof(scaled));
    return;
  }
  // The value goes into the two highest bytes, with zeros before it in little-endian order: 0x1234
  // in 24 bits is stored as 00 34 12.
  for (size_t low = SampleBytes(props) - sizeof(value); low > 0; --low) *sample++ = 0;
  std::memcpy(sample, &value, sizeof(value));
}

int16_t Load(const AudioProps& props, const uint8_t* sample) {
  if (props.bits == kFloatBits) {
    float scaled;
    std::memcpy(&scaled, sample, sizeof(scaled));
    return static_cast<int16_t>(std::lround(scaled * kFullScale));
  }
  int16_t value;
  std::memcpy(&value, sample + SampleBytes(props) - sizeof(value), sizeof(value));
  return value;
}

// What the first whole block says about the first sample.
std::optional<int64_t> ClaimedNumber(const AudioProps& props, std::span<const uint8_t> bytes) {
  const size_t stride = SampleFrameBytes(props);
  for (int start = 0; start < kBlock && (start + kBlock) * stride <= bytes.size(); ++start) {
    if (!(Load(props, &bytes[start * stride]) & kBlockMark)) continue;
    int64_t block = 0;
    // The first sample holds the lowest three bits, so the number is put together from the last
    // sample back.
    for (int i = kBlock - 1; i >= 0; --i) {
      block = block << kDigitBits | (Load(props, &bytes[(start + i) * stride]) & kDigitMask);
    }
    // A tone that begins at 1000 has its first mark at start 8, where block 63 begins: 63 * 16 - 8
    // = 1000.
    return block * kBlock - start;
  }
  return std::nullopt;
}

}  // namespace

size_t SampleFrameBytes(const AudioProps& props) { return props.channels * SampleBytes(props); }

int16_t ToneSample(int64_t number, int channel) {
  const auto position = static_cast<uint64_t>(number);
  const uint64_t place = position % kBlock;
  // Sample 1009 is at place 1 of block 63, so it gets 63 >> 3 & 7 = 7 and no mark.
  const uint64_t count =
      (position / kBlock >> place * kDigitBits & kDigitMask) | (place == 0 ? kBlockMark : 0);
  return static_cast<int16_t>(kSine[position * (kFirstHarmonic + channel) % kPeriod] | count);
}

void WriteTone(const AudioProps& props, int64_t first, std::span<uint8_t> bytes) {
  const auto end = first + static_cast<int64_t>(bytes.size() / SampleFrameBytes(props));
  const AudioProps format = props;  // The compiler can see that no store changes a copy.
  uint8_t* sample = bytes.data();
  for (int64_t number = first; number < end; ++number) {
    for (int channel = 0; channel < format.channels; ++channel, sample += SampleBytes(format)) {
      Store(format, ToneSample(number, channel), sample);
    }
  }
}

std::vector<uint8_t> MakeTone(const AudioProps& props, int64_t first, int samples) {
  std::vector<uint8_t> bytes(samples * SampleFrameBytes(props));
  WriteTone(props, first, bytes);
  return bytes;
}

std::optional<int64_t> ReadToneNumber(const AudioProps& props, std::span<const uint8_t> bytes,
                                      int channels) {
  // Load needs two bytes in a sample and ClaimedNumber reads the first channel, so formats without
  // these end here.
  if (props.channels < 1 || std::abs(props.bits) < 16) return std::nullopt;
  const std::optional<int64_t> first = ClaimedNumber(props, bytes);
  if (!first) return std::nullopt;

  const size_t stride = SampleFrameBytes(props);
  const int checked = channels > 0 ? std::min(channels, props.channels) : props.channels;
  int64_t number = *first;
  for (size_t at = 0; at + stride <= bytes.size(); at += stride, ++number) {
    for (int channel = 0; channel < checked; ++channel) {
      const int16_t found = Load(props, &bytes[at + channel * SampleBytes(props)]);
      if (found != ToneSample(number, channel)) return std::nullopt;
    }
  }
  return first;
}

}  // namespace zd::sim
