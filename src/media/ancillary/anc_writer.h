// Writes SMPTE 291 ancillary packets into a v210 VANC line.
#pragma once

#include "media/ancillary/anc_packet.h"

#include <string_view>

namespace zd {

// The line numbers that a frame's packet descriptions are looked up for end here.
inline constexpr int kLastAncOutputLine = 49;

struct V210Line {
  std::span<uint8_t> bytes;
  int32_t width = 0;  // From 1280 on, packets go into the luma samples alone.
};

// Offsets count 32-bit words. Each writer answers the offset behind what it wrote, which is cut off
// at the end of the line. At an offset outside the line it writes nothing and answers that offset.

// One packet, with at most 255 bytes of the data. For a type 1 identifier an `sdid` below 1 instead
// splits all the data into packets, numbered from its magnitude on (from 1 for 0).
int BuildAncPacket(V210Line line, uint32_t did, int32_t sdid, std::span<const uint8_t> data,
                   int offset);

// The attributes and text of a "packet" node.
struct AncPacketDescription {
  uint32_t did = 0;
  int32_t sdid = 0;
  int32_t dbn = 0;
  std::wstring_view hexData;
};

// Writes nothing without an identifier or without data.
int AncPacketFromDescription(V210Line line, const AncPacketDescription& packet, int offset);

// Two digits to a byte. Other characters and an odd last digit are ignored.
std::vector<uint8_t> HexTextToBytes(std::wstring_view text);

}  // namespace zd
