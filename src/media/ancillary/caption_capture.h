// Finds the captions among the words of a VancBlock.
#pragma once

#include "media/ancillary/cdp.h"

namespace zd {

// From the first two CEA-608 packets. Absent when there is none; otherwise a field without a packet
// has padding.
Cea608Pairs FindCea608Packet(std::span<const uint8_t> words);

// The CDP of the first packet that is meant to hold one; empty when its length does not fit that.
std::span<const uint8_t> FindCdpPacket(std::span<const uint8_t> words);

// The side data to attach to the frame.
struct CapturedCaptions {
  std::optional<Cea608Pairs> c608;
  std::vector<uint8_t> c708;
};

// The CDP's own pairs stand in for missing CEA-608 packets. Mere padding is not reported.
CapturedCaptions FindCaptions(std::span<const uint8_t> words);

}  // namespace zd
