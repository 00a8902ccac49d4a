#include "media/ancillary/caption_capture.h"
#include "media/ancillary/caption_output.h"
#include "tests/media/ancillary/vanc_fixture.h"

#include <gtest/gtest.h>

namespace zd::test {
namespace {

constexpr uint32_t kEverywhere = 7;
const Bytes kC608 = {0xC1, 0xC2, 0x80, 0x80};
const Bytes kCcdp = Copy(kCdpPrefix);

Bytes Padding(int triplets) {
  return triplets == 0 ? Bytes() : Bytes{0xFA, 0, 0} + Padding(triplets - 1);
}

// The length byte covers the seven header bytes and the sections, including a checksum if the
// caller adds one.
Bytes Cdp(uint8_t flags, const Bytes& sections) {
  return Bytes{0x96, 0x69, static_cast<uint8_t>(7 + sections.size()), 0x4F, flags, 0, 0} + sections;
}

Bytes Send(MDecklinkCC& output, const CaptionSideData& frame, uint32_t ccOutput = kEverywhere) {
  OutputLine line;
  output.WriteVanc(frame, ccOutput, 29.97, line, 0);
  // Moves the output on to the next frame; without it the erasing after a break would not advance.
  output.EndFrame();
  return line.Captured();
}

TEST(CaptionCapture, PrefersPacketsToThePairsOfACdp) {
  // The top bit of the first byte selects the field: set in 0x8C for field 1, clear in 0x15 for
  // field 2.
  const Bytes field1 = Packet(0x61, 2, {0x8C, 0x94, 0x2C});
  const Bytes field2 = Packet(0x61, 2, {0x15, 0xB1, 0xB2});
  // 0xE4 announces four triplets. 0xFE is not a CEA-608 pair, 0xF8 lacks the valid bit, and of the
  // two 0xFD triplets the first wins, so only field 2 is found, with 3 and 4.
  const Bytes ccData = {0x72, 0xE4, 0xFE, 1, 1, 0xF8, 2, 2, 0xFD, 3, 4, 0xFD, 5, 5};
  const Bytes cdp = Cdp(0xC1, Bytes{0x71, 0, 0, 0, 0} + ccData);
  // Announces two triplets but holds one, so no pair is taken, though the CDP itself is passed on.
  const Bytes overrun = Cdp(0x41, {0x72, 0xE2, 0xFC, 1, 2});
  const struct {
    Bytes words, c608, c708;
  } cases[] = {
      {field2, {0x80, 0x80, 0xB1, 0xB2}},
      {field2 + field1 + Packet(0x61, 2, {0, 9, 9}), {0x94, 0x2C, 0xB1, 0xB2}},
      {Packet(0x61, 2, {0x80, 0x80, 0x80})},
      {Bytes(field1.begin(), field1.end() - 1)},
      {Packet(0x61, 1, cdp) + field1, {0x94, 0x2C, 0x80, 0x80}, kCcdp + cdp},
      {Packet(0x61, 1, cdp + Bytes(3)), {0, 0, 3, 4}, kCcdp + cdp},
      {Packet(0x61, 1, Cdp(0x01, ccData)), {}, kCcdp + Cdp(0x01, ccData)},
      {Packet(0x61, 1, overrun + Bytes(3)), {}, kCcdp + overrun},
      {Packet(0x61, 1, Bytes(cdp.begin(), cdp.end() - 1)) + Bytes(9)},
      {Packet(0x61, 1, {0x96, 0x69, 6, 0, 0, 0, 0})},
  };
  for (const auto& c : cases) {
    const CapturedCaptions found = FindCaptions(c.words);
    EXPECT_EQ(found.c608 ? Copy(found.c608->Bytes()) : Bytes(), c.c608) << "case " << &c - cases;
    EXPECT_EQ(found.c708, c.c708) << "case " << &c - cases;
  }
}

TEST(CaptionOutput, WritesANumberedCdpAndThenTheFirstField) {
  MDecklinkCC output;
  OutputLine line;
  EXPECT_EQ(output.WriteVanc({kC608}, kEverywhere, 29.97, line, 0), 62);
  EXPECT_EQ(line.Samples(0, 6), (Words{0x000, 0x3FF, 0x3FF, 0x161, 0x101, 0x149}));
  // The length 0x49 is 7 header bytes, 2 + 20 * 3 of caption data and a footer of 4. The last
  // byte, 0x3E, brings the sum of all bytes to a multiple of 256.
  EXPECT_EQ(Copy(FindCdpPacket(line.Captured())), (Bytes{0x96, 0x69, 0x49, 0x4F, 0x41, 0, 0, 0x72,
                                                         0xF4, 0xFC, 0xC1, 0xC2, 0xFD, 0x80, 0x80} +
                                                   Padding(18) + Bytes{0x74, 0, 0, 0x3E}));
  EXPECT_EQ(line.Samples(52, 2), (Words{0x13E, 0x2AB}));
  EXPECT_EQ(line.Samples(54, 10),
            (Words{0x000, 0x3FF, 0x3FF, 0x161, 0x102, 0x203, 0x180, 0x1C1, 0x1C2, 0x169}));

  output.WriteVanc({kC608}, kEverywhere, 29.97, line, 0);
  // The number is now 1. It stands in header and footer, so the checksum falls by 2, from 0x3E to
  // 0x3C.
  EXPECT_EQ(line.Samples(50, 5), (Words{0x274, 0x200, 0x101, 0x23C, 0x1AB}));
}

TEST(CaptionOutput, SizesACdpByTheFrameRate) {
  const struct {
    double rate;
    Bytes lengthAndCode;
    Cea608Pair field2;
  } cases[] = {
      {24000.0 / 1001, {88, 0x1F}, {3, 4}},
      {24, {88, 0x2F}, {3, 4}},
      {25, {85, 0x3F}, {3, 4}},
      {30, {73, 0x5F}, {3, 4}},
      {50, {49, 0x6F}},
      {60000.0 / 1001, {43, 0x7F}},
      {60, {43, 0x8F}},
      {15, {19, 0xFF}, {3, 4}},
  };
  for (const auto& c : cases) {
    const Bytes cdp = BuildCdp({{1, 2}, {3, 4}}, 0, c.rate);
    EXPECT_EQ(Bytes(&cdp[2], &cdp[4]), c.lengthAndCode) << c.rate;
    EXPECT_EQ(ExtractCea608Pairs(FindCdpCcData(cdp)), (Cea608Pairs{{1, 2}, c.field2})) << c.rate;
  }
}

TEST(CaptionOutput, TakesCdpsAndAtscDataThatFit) {
  MDecklinkCC output;
  const Bytes ga94 = {'G', 'A', '9', '4', 3, 0x43, 0xFF, 0x04, 7, 7, 0xFA, 8, 8, 0xFF, 1, 2};
  const Bytes sent = Send(output, {.ga94 = ga94});
  // The pair 7, 7 goes into the CEA-608 packet, 0xFA is not valid and is dropped, and only the
  // 0xFF triplet reaches the CDP, padded to 20.
  EXPECT_EQ(Copy(FindCdpCcData(FindCdpPacket(sent))), (Bytes{0xFF, 1, 2} + Padding(19)));
  EXPECT_EQ(FindCea608Packet(sent).field1, (Cea608Pair{7, 7}));

  const Bytes sections = {0x72, 0xE1, 0xFD, 1, 2, 0x74, 0, 0};
  // A CDP goes before the ATSC data, whose pair is then not used. Its last byte is computed anew,
  // here 0x9A.
  const Bytes passed = Send(output, {.c708 = kCcdp + Cdp(0x41, sections + Bytes{0}), .ga94 = ga94});
  EXPECT_EQ(Copy(FindCdpPacket(passed)), Cdp(0x41, sections + Bytes{0x9A}));
  EXPECT_EQ(FindCea608Packet(passed).field1, kCea608Padding);

  const Bytes cutCdp = kCcdp + Bytes{0x96, 0x69, 200, 0, 0, 0, 0, 0};
  // Each form is cut short: the pairs and the ATSC data by one byte, the CDP far below its length
  // of 200. Nothing is written.
  EXPECT_EQ(Send(output, {std::span(kC608).first(3), cutCdp, std::span(ga94).first(15)}),
            Bytes(1920));
}

TEST(CaptionOutput, ErasesForTwoFramesAfterABreak) {
  // The first two are the CEA-608 codes that erase the hidden and then the shown captions, in both
  // fields. They replace the frame's own pair, which first appears in the third frame.
  const Cea608Pairs frames[] = {
      {{0x94, 0xAE}, {0x15, 0xAE}}, {{0x94, 0x2C}, {0x15, 0x2C}}, {{0xC1, 0xC2}, {0x80, 0x80}}};
  MDecklinkCC output;
  output.OnStreamBreak();
  for (const Cea608Pairs& pairs : frames) {
    EXPECT_EQ(output.Line21Pairs({kC608}, kEverywhere), pairs);
    const Bytes sent = Send(output, {kC608});
    // The ancillary packets carry the code for field 1 only; field 2 is padding there.
    const Cea608Pairs inVanc = {pairs.field1, kCea608Padding};
    EXPECT_EQ(FindCea608Packet(sent), inVanc);
    EXPECT_EQ(Copy(FindCdpPacket(sent)), BuildCdp(inVanc, &pairs - frames, 29.97));
  }
  EXPECT_FALSE(output.Line21Pairs({}, kEverywhere));
}

TEST(CaptionOutput, SendsOnlyTheFormsAskedFor) {
  for (uint32_t ccOutput = 0; ccOutput <= kEverywhere; ++ccOutput) {
    MDecklinkCC output;
    output.OnStreamBreak();
    // Three frames cover both erasing ones and a normal one, as the choice of forms must hold for
    // each.
    for (int frame = 0; frame < 3; ++frame) {
      const bool line21 = output.Line21Pairs({kC608}, ccOutput).has_value();
      const Bytes sent = Send(output, {kC608}, ccOutput);
      const bool pair = FindCea608Packet(sent) != Cea608Pairs();
      EXPECT_EQ(line21 + 2u * pair + 4u * !FindCdpPacket(sent).empty(), ccOutput);
    }
  }
}

}  // namespace
}  // namespace zd::test
