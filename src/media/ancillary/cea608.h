// CEA-608 caption bytes, and the identifiers of the SMPTE 334 packets that carry captions.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace zd {

// With their parity bits.
using Cea608Pair = std::array<uint8_t, 2>;

inline constexpr Cea608Pair kCea608Absent = {0x00, 0x00};
inline constexpr Cea608Pair kCea608Padding = {0x80, 0x80};

// The layout of the "C608" side data.
struct Cea608Pairs {
  Cea608Pair field1 = kCea608Absent;
  Cea608Pair field2 = kCea608Absent;

  std::span<const uint8_t> Bytes() const {
    return {reinterpret_cast<const uint8_t*>(this), sizeof *this};
  }
  bool operator==(const Cea608Pairs&) const = default;
};

static_assert(sizeof(Cea608Pairs) == 4);

inline constexpr uint8_t kCaptionDid = 0x61;
inline constexpr uint8_t kCdpSdid = 0x01;
inline constexpr uint8_t kCea608Sdid = 0x02;
// In the first byte of a CEA-608 packet, which the pair follows.
inline constexpr uint8_t kCea608Field1 = 0x80;

}  // namespace zd
