// Turns the caption side data of outgoing frames into line-21 bytes and VANC packets.
#pragma once

#include "media/ancillary/anc_writer.h"
#include "media/ancillary/cdp.h"

namespace zd {

// The bits of "cc_output".
inline constexpr uint32_t kCaptionsOnLine21 = 0x1;
inline constexpr uint32_t kCaptionsAsCea608Packet = 0x2;
inline constexpr uint32_t kCaptionsAsCdp = 0x4;

// Empty where the frame has none. What is too short for its own counts is ignored.
struct CaptionSideData {
  std::span<const uint8_t> c608;
  std::span<const uint8_t> c708;
  std::span<const uint8_t> ga94;
};

// The packet has room for field 1 only.
int WriteCea608Anc(V210Line line, Cea608Pair field1, int offset);
int WriteCdpAnc(V210Line line, std::span<const uint8_t> cdp, int offset);

// The caption state of one output. Not locked.
class MDecklinkCC {
 public:
  // This frame and the next erase the decoder's two memories instead of carrying their captions.
  void OnStreamBreak();
  // Once for every frame, after its captions are written.
  void EndFrame();

  // What line 21 of an NTSC frame carries, if anything.
  std::optional<Cea608Pairs> Line21Pairs(const CaptionSideData& frame, uint32_t ccOutput) const;

  // Writes a CDP and a CEA-608 packet, as far as the frame and "cc_output" call for them, and
  // answers the offset behind them. `rate` is the output's frame rate.
  int WriteVanc(const CaptionSideData& frame, uint32_t ccOutput, double rate, V210Line line,
                int offset);

 private:
  struct Packets {
    std::optional<Cea608Pair> field1;
    std::vector<uint8_t> cdp;
  };

  Packets BuildCaptionPackets(const CaptionSideData& frame, double rate);
  Packets BuildErasePackets(double rate);

  std::span<const Cea608Pairs> erasures_;  // Still to be sent, one to a frame.
  uint16_t sequence_ = 0;
};

}  // namespace zd
