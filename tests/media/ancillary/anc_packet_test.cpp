/*
 * Checks how ancillary packets are written into a video line and found again in captured words.
 * The writing tests compare samples, the returned end offset and the bytes around the packet; the
 * finding test lays out four short lines by hand.
 */
#include "tests/media/ancillary/vanc_fixture.h"

#include <gtest/gtest.h>

namespace zd::test {
namespace {

TEST(AncPacket, IsWrittenWithParityAndChecksum) {
  // Bit 8 makes the parity of the low byte even and bit 9 is its inverse: 0x41 has two ones and
  // becomes 0x241, 0x07 has three and becomes 0x107. The checksum adds the low nine bits from
  // 0x241 to 0x1CD, 0x5C2, and keeps 0x1C2. In the text, the separators and the lone last digit
  // are ignored.
  const Words expected = {0x000, 0x3FF, 0x3FF, 0x241, 0x107, 0x102, 0x1AB, 0x1CD, 0x1C2, 0};
  for (const auto& [width, offset, end] : {std::array{720, 1, 5}, {1920, 0, 7}, {1280, 1, 8}}) {
    OutputLine line{width};
    std::ranges::fill(line.bytes, 0xFF);
    EXPECT_EQ(AncPacketFromDescription(line, {0x41, 0x07, 5, L"ab-Cd e"}, offset), end);
    EXPECT_EQ(line.Samples(offset, expected.size()), expected) << width;
    // Offsets count units of four bytes, and the one at end is untouched.
    EXPECT_EQ(line.bytes[end * 4], 0xFF);
  }
}

TEST(AncPacket, LongDataIsSplitForType1AndCutOtherwise) {
  const std::wstring hex(1200, L'5');
  const auto blocksOf = [&](const AncPacketDescription& description) {
    OutputLine line;
    AncPacketFromDescription(line, description, 0);
    const Bytes words = line.Captured();
    std::vector<int> blocks;
    for (const AncLine& found : FindAncPackets(words, words.size())) {
      for (const AncPacket& packet : found.packets) {
        blocks.insert(blocks.end(), {packet.sdid, static_cast<int>(packet.data.size())});
      }
    }
    return blocks;
  };
  // 1200 digits are 600 bytes, or 255 + 255 + 90. For type 1 the blocks are numbered from the
  // third value, or from 1 if it is 0; other types keep their second value and lose the rest.
  EXPECT_EQ(blocksOf({0xC1, 9, 0, hex}), (std::vector{1, 255, 2, 255, 3, 90}));
  EXPECT_EQ(blocksOf({0xC1, 9, 7, hex}), (std::vector{7, 255, 8, 255, 9, 90}));
  EXPECT_EQ(blocksOf({0x41, 9, 7, hex}), (std::vector{9, 255}));
  EXPECT_TRUE(blocksOf({0, 9, 7, hex}).empty());
}

TEST(AncPacket, NeverLeavesItsLine) {
  const Bytes data(255, 1);
  for (const auto& [width, end] : {std::pair{720, 480}, {1920, 1279}}) {
    OutputLine line{width};
    // An offset outside the line comes back unchanged, and nothing is written.
    for (const int offset : {INT32_MIN, -1, end, end + 1, INT32_MAX}) {
      EXPECT_EQ(BuildAncPacket(line, 0x41, 1, data, offset), offset);
    }
    EXPECT_EQ(line.bytes, OutputLine{width}.bytes);
    EXPECT_EQ(BuildAncPacket(line, 0x41, 1, data, end - 3), end);
    // 43 bytes hold ten whole units; the last three bytes are not used.
    EXPECT_EQ(BuildAncPacket({std::span(line.bytes).first(43), width}, 0x41, 1, data, 0),
              width == 720 ? 10 : 9);
  }
}

TEST(AncPacket, IsFoundOnlyWithDataAndWithinItsLine) {
  const Bytes inner = Packet(0x50, 1, {1});
  const Bytes words =
      Bytes(12, 0xFF) + Packet(0x41, 1, {1, 2}) +  // Its checksum is in the next line.
      Packet(0x42, 2, {}) + Bytes(12) +            //
      Bytes{0, 0xFF, 0xFF, 0x43, 3, 200} + Packet(0x41, 7, {0xAB, 0xCD}) + Bytes(5) +  //
      Bytes(5) + Packet(0xC1, 4, inner);
  // Lines have 20 words. The first packet overruns its line by one word, the second has no data,
  // and the header with count 200 cannot fit, so the search goes on behind it. The packet inside
  // the data of the last one is not reported.
  const auto lines = FindAncPackets(words, 20);

  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(AncLineName(lines[0].number), L"ANC.Line.3");
  EXPECT_EQ(lines[0].packets.at(0).sdid, 7);
  EXPECT_EQ(Copy(lines[0].packets.at(0).data), (Bytes{0xAB, 0xCD}));
  ASSERT_EQ(lines[1].packets.size(), 1u);
  EXPECT_EQ(Copy(lines[1].packets[0].data), inner);
}

}  // namespace
}  // namespace zd::test
