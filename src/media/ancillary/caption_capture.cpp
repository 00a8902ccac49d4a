/*
 * Searches one frame's ancillary words twice, for a CDP and for CEA-608 packets, and merges both
 * into side data. The dedicated packets take precedence for the 608 pairs; the CDP's triplets are
 * consulted only when those packets yield none.
 */
#include "media/ancillary/caption_capture.h"

#include "media/ancillary/anc_packet.h"

namespace zd {

Cea608Pairs FindCea608Packet(std::span<const uint8_t> words) {
  constexpr size_t kPacketBytes = 3;
  Cea608Pairs pairs;
  for (int found = 0; found < 2;) {
    const auto packet = TakeAncPacket(words, kCaptionDid, kCea608Sdid);
    if (!packet) break;
    if (packet->data.size() != kPacketBytes) continue;

    // The first packet turns both fields from absent to padding, so a lone field 2 packet leaves
    // 80 80 in field 1. Packets of another size do not count.
    if (found++ == 0) pairs = {kCea608Padding, kCea608Padding};
    Cea608Pair& pair = packet->data[0] & kCea608Field1 ? pairs.field1 : pairs.field2;
    pair = {packet->data[1], packet->data[2]};
  }
  return pairs;
}

std::span<const uint8_t> FindCdpPacket(std::span<const uint8_t> words) {
  return CdpAt(TakeAncPacket(words, kCaptionDid, kCdpSdid).value_or(AncPacket()).data);
}

CapturedCaptions FindCaptions(std::span<const uint8_t> words) {
  CapturedCaptions captions;
  const auto cdp = FindCdpPacket(words);
  if (!cdp.empty()) {
    captions.c708.assign(kCdpPrefix.begin(), kCdpPrefix.end());
    captions.c708.insert(captions.c708.end(), cdp.begin(), cdp.end());
  }

  Cea608Pairs pairs = FindCea608Packet(words);
  if (pairs == Cea608Pairs()) pairs = ExtractCea608Pairs(FindCdpCcData(cdp));
  if (pairs != Cea608Pairs() && pairs != Cea608Pairs{kCea608Padding, kCea608Padding}) {
    captions.c608 = pairs;
  }
  return captions;
}

}  // namespace zd
