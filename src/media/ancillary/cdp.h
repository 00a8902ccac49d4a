// CEA-708 caption distribution packets, and the ATSC A/53 form of their caption triplets.
#pragma once

#include "media/ancillary/cea608.h"

#include <optional>
#include <vector>

namespace zd {

// What the "C708" and "GA94" side data begin with.
inline constexpr std::array<uint8_t, 4> kCdpPrefix = {'c', 'c', 'd', 'p'};
inline constexpr std::array<uint8_t, 4> kAtscPrefix = {'G', 'A', '9', '4'};

// Three bytes each: markers, validity and type, then two bytes of caption data.
using CcTriplets = std::span<const uint8_t>;

// The CDP at the start of the bytes, by its own length; empty unless that fits and covers a header.
std::span<const uint8_t> CdpAt(std::span<const uint8_t> bytes);

// Empty when the CDP has no caption section that ends within it.
CcTriplets FindCdpCcData(std::span<const uint8_t> cdp);
// Of "GA94" side data; nothing when it is too short for the count that it states.
std::optional<CcTriplets> FindAtscCcData(std::span<const uint8_t> sideData);

// The first valid pair of each field.
Cea608Pairs ExtractCea608Pairs(CcTriplets triplets, Cea608Pair whenMissing = kCea608Absent);

struct CdpRate {
  int code = -1;  // For a rate that has none.
  size_t ccCount = 2;
};

CdpRate CdpFrameRateCode(double rate);

// Sets the last byte so that all of them sum to 0.
void CdpChecksum(std::span<uint8_t> cdp);

// Field 2 is left out at 50 frames a second and above.
std::vector<uint8_t> BuildCdp(const Cea608Pairs& pairs, uint16_t sequence, double rate);
// With as many of the valid triplets as the rate has room for.
std::vector<uint8_t> BuildCdpEx(CcTriplets triplets, uint16_t sequence, double rate);

}  // namespace zd
