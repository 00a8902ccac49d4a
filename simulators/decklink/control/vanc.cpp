#include "simulators/decklink/control/vanc.h"

#include "foundation/pixel_format.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numeric>

namespace zd::sim {
namespace {

constexpr int kStandardDefinitionWidth = 720;
constexpr int kSamplesPerWord = 3;
constexpr uint16_t kSampleMask = 0x3FF;
constexpr uint16_t kNineBits = 0x1FF;

// A CDP names its rate by the position in this list, from 1.
constexpr double kCdpRates[] = {23.976, 24, 25, 29.97, 30, 50, 59.94, 60};
constexpr int kTripletsPerSecond = 600;
constexpr int kCdpOverhead = 13;

uint16_t WithInverseBit(unsigned nineBits) { return nineBits | (~nineBits << 1 & 0x200); }
uint16_t WithParity(uint8_t byte) { return WithInverseBit(byte | std::popcount(byte) % 2 << 8); }

// Where the packet word of this index lies among a line's samples.
size_t SampleOfWord(int width, size_t word) {
  return width > kStandardDefinitionWidth ? 2 * word + 1 : word;
}

}  // namespace

Words AncillaryPacket(uint8_t did, uint8_t sdid, std::span<const uint8_t> data) {
  Words body = {WithParity(did), WithParity(sdid), WithParity(data.size())};
  std::ranges::transform(data, std::back_inserter(body), WithParity);

  Words packet = {0x000, 0x3FF, 0x3FF};
  std::ranges::copy(body, std::back_inserter(packet));
  packet.push_back(WithInverseBit(std::accumulate(body.begin(), body.end(), 0u) & kNineBits));
  return packet;
}

std::vector<uint8_t> CaptionCdp(double rate, uint16_t sequence, std::array<uint8_t, 4> pairs) {
  const double* nearest =
      std::ranges::min_element(kCdpRates, {}, [&](double known) { return std::abs(known - rate); });
  const int rateCode = static_cast<int>(nearest - kCdpRates) + 1;
  const int triplets = kTripletsPerSecond / std::lround(*nearest);

  std::vector<uint8_t> cdp;
  const auto append = [&](std::initializer_list<int> bytes) {
    for (const int byte : bytes) cdp.push_back(static_cast<uint8_t>(byte));
  };
  append({0x96, 0x69, kCdpOverhead + 3 * triplets, rateCode << 4 | 0xF, 0x43, sequence >> 8,
          sequence});
  append({0x72, 0xE0 | triplets, 0xFC, pairs[0], pairs[1], 0xFD, pairs[2], pairs[3]});
  for (int i = 2; i < triplets; ++i) append({0xFA, 0, 0});
  append({0x74, sequence >> 8, sequence});
  append({-std::accumulate(cdp.begin(), cdp.end(), 0)});
  return cdp;
}

std::vector<uint8_t> VancLine(int width, std::initializer_list<Words> packets) {
  std::vector<uint8_t> line(RowBytes(kV210, width));
  Words samples(line.size() / sizeof(uint32_t) * kSamplesPerWord);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = i % 2 ? kBlankLuma : kBlankChroma;

  size_t next = 0;
  for (const Words& packet : packets) {
    for (const uint16_t word : packet) samples.at(SampleOfWord(width, next++)) = word;
  }
  PackV210(samples, line);
  return line;
}

Words VancWords(int width, std::span<const uint8_t> line) {
  const Words samples = UnpackV210(line);
  const size_t end = std::min(samples.size(), 2 * static_cast<size_t>(width));
  Words words;
  while (SampleOfWord(width, words.size()) < end) {
    words.push_back(samples[SampleOfWord(width, words.size())]);
  }
  return words;
}

Words UnpackV210(std::span<const uint8_t> bytes) {
  Words samples(bytes.size() / sizeof(uint32_t) * kSamplesPerWord);
  for (size_t i = 0; i < samples.size(); i += kSamplesPerWord) {
    uint32_t word;
    std::memcpy(&word, &bytes[i / kSamplesPerWord * sizeof(word)], sizeof(word));
    for (int k = 0; k < kSamplesPerWord; ++k) samples[i + k] = word >> 10 * k & kSampleMask;
  }
  return samples;
}

void PackV210(std::span<const uint16_t> samples, std::span<uint8_t> bytes) {
  for (size_t i = 0; i < samples.size(); i += kSamplesPerWord) {
    uint32_t word = 0;
    for (size_t k = 0; k < kSamplesPerWord && i + k < samples.size(); ++k) {
      word |= static_cast<uint32_t>(samples[i + k]) << 10 * k;
    }
    std::memcpy(&bytes[i / kSamplesPerWord * sizeof(word)], &word, sizeof(word));
  }
}

}  // namespace zd::sim
