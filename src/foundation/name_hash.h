// The 64-bit hash that is the only key of every named list: two names with one hash are one name.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zd {

// Only the low byte of each character counts, with bit 5 set. So letter case is ignored, and "[" is
// the same as "{".
constexpr uint64_t HashWString(std::wstring_view text) {
  std::array<uint64_t, 3> words = {0xA518C95D1B2E3917, 0x9E3779B9A6C517EB, 0x6A81C43A71D2E082};
  // Bob Jenkins' 64-bit mix.
  const auto mix = [&words] {
    constexpr int kShifts[4][3] = {{43, 9, 8}, {38, 23, 5}, {35, 49, 11}, {12, 18, 22}};
    auto& [a, b, c] = words;
    for (const auto& shifts : kShifts) {
      a = (a - b - c) ^ (c >> shifts[0]);
      b = (b - c - a) ^ (a << shifts[1]);
      c = (c - a - b) ^ (b >> shifts[2]);
    }
  };

  constexpr size_t kBlock = sizeof words;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint64_t byte = (text[i] & 0xFF) | 0x20;
    words[i % kBlock / 8] += byte << (i % 8 * 8);
    if (i % kBlock == kBlock - 1) mix();
  }
  mix();
  return words[2];
}

}  // namespace zd
