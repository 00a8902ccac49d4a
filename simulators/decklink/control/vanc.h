// Writing and reading the lines of the vertical blanking, as equipment on the far end of the cable
// would. This shares nothing with the module's codecs, so that it can bear witness on them.
#pragma once

#include "interfaces/media_types.h"

#include <array>
#include <map>
#include <span>
#include <vector>

namespace zd::sim {

// Whole v210 lines by their number.
using VancLines = std::map<uint32_t, std::vector<uint8_t>>;
// Ten bits each.
using Words = std::vector<uint16_t>;

// From the data flag to the checksum.
Words AncillaryPacket(uint8_t did, uint8_t sdid, std::span<const uint8_t> data);
// A caption distribution packet with the pairs of both fields.
std::vector<uint8_t> CaptionCdp(double rate, uint16_t sequence, std::array<uint8_t, 4> pairs);

// Packets travel in all samples of a standard-definition line, and in the luma of any other.
std::vector<uint8_t> VancLine(int width, std::initializer_list<Words> packets);
Words VancWords(int width, std::span<const uint8_t> line);

// All samples of v210 bytes in the order Cb Y Cr Y, and back; a last word may be partly filled.
Words UnpackV210(std::span<const uint8_t> bytes);
void PackV210(std::span<const uint16_t> samples, std::span<uint8_t> bytes);

inline constexpr uint16_t kBlankChroma = 0x200;
inline constexpr uint16_t kBlankLuma = 0x040;

}  // namespace zd::sim
