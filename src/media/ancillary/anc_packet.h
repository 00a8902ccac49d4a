// SMPTE 291 ancillary packets, and finding them among the words of a VancBlock. Neither parity nor
// checksums are tested.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zd {

inline constexpr size_t kMostAncData = 255;

// A packet of type 1 has a data block number where others have a secondary identifier.
constexpr bool IsType1Did(uint32_t did) { return did & 0x80; }

struct AncPacket {
  uint8_t did = 0;
  uint8_t sdid = 0;
  std::span<const uint8_t> data;
};

// The first packet with these identifiers that lies wholly in the words, which are then advanced
// past it.
std::optional<AncPacket> TakeAncPacket(std::span<const uint8_t>& words, uint8_t did, uint8_t sdid);

struct AncLine {
  int number = 0;  // The line's position in the block, from 1; not its number in the raster.
  std::vector<AncPacket> packets;
};

// The packets that carry data and end within their line, for each line that has any.
std::vector<AncLine> FindAncPackets(std::span<const uint8_t> words, size_t wordsPerLine);

// The name of the frame property that describes a line's packets.
inline std::wstring AncLineName(int line) { return L"ANC.Line." + std::to_wstring(line); }

}  // namespace zd
