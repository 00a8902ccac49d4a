#include "media/ancillary/caption_output.h"

#include <algorithm>

namespace zd {
namespace {

using Bytes = std::span<const uint8_t>;

// "Erase non-displayed memory", then "erase displayed memory", with odd parity.
constexpr Cea608Pairs kErasures[] = {{{0x94, 0xAE}, {0x15, 0xAE}}, {{0x94, 0x2C}, {0x15, 0x2C}}};

// Side data with less than this has no pairs to offer.
constexpr size_t kLeastC708Bytes = 12;
constexpr size_t kLeastGa94Bytes = 11;

bool StartsWith(Bytes bytes, Bytes prefix) {
  return bytes.size() >= prefix.size() && std::ranges::equal(bytes.first(prefix.size()), prefix);
}

std::optional<Cea608Pairs> PairsOfC608(Bytes c608) {
  if (c608.size() < sizeof(Cea608Pairs)) return std::nullopt;
  return Cea608Pairs{{c608[0], c608[1]}, {c608[2], c608[3]}};
}

// The prefix is skipped, not compared; with fewer than four bytes nothing remains and the result
// is empty.
Bytes CdpOfC708(Bytes c708) {
  return CdpAt(c708.subspan(std::min(kCdpPrefix.size(), c708.size())));
}

// The first source that qualifies decides, even if it holds no pair: a CDP without caption data
// gives absent pairs, and GA94 is not tried.
Cea608Pairs PairsOf(const CaptionSideData& frame) {
  if (const auto pairs = PairsOfC608(frame.c608)) return *pairs;
  if (const Bytes cdp = CdpOfC708(frame.c708);
      !cdp.empty() && frame.c708.size() >= kLeastC708Bytes && StartsWith(frame.c708, kCdpPrefix)) {
    return ExtractCea608Pairs(FindCdpCcData(cdp));
  }
  if (const auto triplets = FindAtscCcData(frame.ga94);
      triplets && frame.ga94.size() >= kLeastGa94Bytes && StartsWith(frame.ga94, kAtscPrefix)) {
    return ExtractCea608Pairs(*triplets, kCea608Padding);
  }
  return {};
}

}  // namespace

int WriteCea608Anc(V210Line line, Cea608Pair field1, int offset) {
  const uint8_t data[] = {kCea608Field1, field1[0], field1[1]};
  return BuildAncPacket(line, kCaptionDid, kCea608Sdid, data, offset);
}

int WriteCdpAnc(V210Line line, Bytes cdp, int offset) {
  return BuildAncPacket(line, kCaptionDid, kCdpSdid, cdp, offset);
}

void MDecklinkCC::OnStreamBreak() { erasures_ = kErasures; }

void MDecklinkCC::EndFrame() {
  if (!erasures_.empty()) erasures_ = erasures_.subspan(1);
}

std::optional<Cea608Pairs> MDecklinkCC::Line21Pairs(const CaptionSideData& frame,
                                                    uint32_t ccOutput) const {
  if (!(ccOutput & kCaptionsOnLine21)) return std::nullopt;
  return erasures_.empty() ? PairsOfC608(frame.c608) : erasures_.front();
}

int MDecklinkCC::WriteVanc(const CaptionSideData& frame, uint32_t ccOutput, double rate,
                           V210Line line, int offset) {
  const bool erasing = !erasures_.empty();
  // Building comes before the output bits are tested, so sequence_ can advance even when no CDP is
  // sent.
  const Packets packets = erasing ? BuildErasePackets(rate) : BuildCaptionPackets(frame, rate);
  const bool sendsPair = ccOutput & kCaptionsAsCea608Packet && packets.field1;
  const bool sendsCdp = ccOutput & kCaptionsAsCdp && !packets.cdp.empty();

  // While erasing, the CEA-608 packet goes ahead of the CDP; with normal captions it follows. Each
  // write starts at the offset that the one before returned.
  if (sendsPair && erasing) offset = WriteCea608Anc(line, *packets.field1, offset);
  if (sendsCdp) offset = WriteCdpAnc(line, packets.cdp, offset);
  if (sendsPair && !erasing) offset = WriteCea608Anc(line, *packets.field1, offset);
  return offset;
}

MDecklinkCC::Packets MDecklinkCC::BuildCaptionPackets(const CaptionSideData& frame, double rate) {
  Packets packets;
  if (const Bytes cdp = CdpOfC708(frame.c708); !cdp.empty()) {
    packets.cdp.assign(cdp.begin(), cdp.end());
    CdpChecksum(packets.cdp);
  } else if (const auto triplets = FindAtscCcData(frame.ga94)) {
    packets.cdp = BuildCdpEx(*triplets, sequence_++, rate);
  } else if (const auto pairs = PairsOfC608(frame.c608)) {
    packets.cdp = BuildCdp(*pairs, sequence_++, rate);
  } else {
    return packets;
  }

  // Two zeros would fail the decoder's parity test.
  const Cea608Pair field1 = PairsOf(frame).field1;
  packets.field1 = field1 == kCea608Absent ? kCea608Padding : field1;
  return packets;
}

MDecklinkCC::Packets MDecklinkCC::BuildErasePackets(double rate) {
  // Needs a pending erasure, since front() of an empty span is undefined; WriteVanc tests for one
  // first. The CDP gets padding in field 2, so that field's erase code goes out only through
  // Line21Pairs.
  const Cea608Pair command = erasures_.front().field1;
  return {command, BuildCdp({command, kCea608Padding}, sequence_++, rate)};
}

}  // namespace zd
