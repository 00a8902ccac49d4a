/*
 * Turns bytes into ancillary packets of 10-bit words and packs those into the 32-bit words of a
 * v210 line. Hex text is decoded first, the bytes are cut into packets, and each packet gets its
 * flag, parity and checksum before it is written. The offset that one write answers is where the
 * next packet starts.
 */
#include "media/ancillary/anc_writer.h"

#include "foundation/pixel_format.h"
#include "foundation/text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

namespace zd {
namespace {

constexpr int32_t kNarrowestHdLine = 1280;

// Bit 9 of a word is the inverse of its bit 8.
uint16_t WithBit9(uint32_t nineBits) { return (nineBits & 0x1FF) | (~nineBits << 1 & 0x200); }

// Bit 8 makes the number of ones in the low nine bits even: 0x61 has three, so it becomes 0x161,
// while 0x03 becomes 0x203.
uint16_t AncWordParity(uint8_t byte) { return WithBit9(byte | (std::popcount(byte) % 2) << 8); }

// A packet as 10-bit words, with a word of 0 behind it.
class PacketWords {
 public:
  explicit PacketWords(const AncPacket& packet) {
    for (const uint8_t byte : {packet.did, packet.sdid, static_cast<uint8_t>(packet.data.size())}) {
      Append(byte);
    }
    for (const uint8_t byte : packet.data) Append(byte);
    // Only the low nine bits of the sum count. The step of two covers the checksum and the 0
    // behind it.
    words_[size_] = WithBit9(sum_);
    size_ += 2;
  }

  bool Empty() const { return taken_ >= size_; }
  uint32_t Take() { return Empty() ? 0 : words_[taken_++]; }

 private:
  void Append(uint8_t byte) { sum_ += words_[size_++] = AncWordParity(byte); }

  // Holds exactly 3 flag words, 3 header words, 255 data words, the checksum and the 0, so longer
  // data must be split beforehand.
  std::array<uint16_t, kMostAncData + 8> words_ = {0x000, 0x3FF, 0x3FF};
  size_t size_ = 3;
  size_t taken_ = 0;
  uint32_t sum_ = 0;
};

// The next 32-bit word of a line that carries packets in all samples, and in luma alone.
uint32_t PackAncLineSD(PacketWords& words) {
  uint32_t packed = 0;
  for (const int shift : {0, 10, 20}) packed |= words.Take() << shift;
  return packed;
}

// Luma is the middle sample of an even word and the outer two of an odd one. Chroma becomes 0.
uint32_t PackAncLineHD(PacketWords& words, int offset) {
  const uint32_t first = words.Take();
  return offset % 2 == 0 ? first << 10 : first | words.Take() << 20;
}

int WritePacket(V210Line line, const AncPacket& packet, int offset) {
  const bool hd = line.width >= kNarrowestHdLine;
  const size_t bytes = std::min<size_t>(line.bytes.size(), RowBytes(kV210, line.width));
  // The last word of an HD line is never written.
  const int end = static_cast<int>(bytes / sizeof(uint32_t)) - (hd ? 1 : 0);

  for (PacketWords words(packet); offset >= 0 && offset < end && !words.Empty(); ++offset) {
    const uint32_t packed = hd ? PackAncLineHD(words, offset) : PackAncLineSD(words);
    std::memcpy(&line.bytes[offset * sizeof packed], &packed, sizeof packed);
  }
  return offset;
}

}  // namespace

int BuildAncPacket(V210Line line, uint32_t did, int32_t sdid, std::span<const uint8_t> data,
                   int offset) {
  const auto writeFront = [&](uint8_t second) {
    const auto front = data.first(std::min(data.size(), kMostAncData));
    data = data.subspan(front.size());
    offset = WritePacket(line, {static_cast<uint8_t>(did), second, front}, offset);
  };

  if (IsType1Did(did) && sdid < 1) {
    // With 0, 600 bytes become blocks 1, 2 and 3 of 255, 255 and 90 bytes. Widening keeps the
    // negation from overflowing.
    for (uint8_t block = sdid == 0 ? 1 : -int64_t{sdid}; !data.empty(); ++block) writeFront(block);
  } else {
    writeFront(sdid);
  }
  return offset;
}

int AncPacketFromDescription(V210Line line, const AncPacketDescription& packet, int offset) {
  const std::vector<uint8_t> data = HexTextToBytes(packet.hexData);
  if (packet.did == 0 || data.empty()) return offset;
  // A value below 1 selects splitting, so 3 and -3 both start at block 3.
  const int32_t firstBlock = packet.dbn > 0 ? -packet.dbn : packet.dbn;
  return BuildAncPacket(line, packet.did, IsType1Did(packet.did) ? firstBlock : packet.sdid, data,
                        offset);
}

std::vector<uint8_t> HexTextToBytes(std::wstring_view text) {
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  // Outlives skipped characters, so "6 1" gives 0x61.
  std::optional<uint8_t> highDigit;
  for (const wchar_t& character : text) {
    const auto [digit, length] = ParseUInt64({&character, 1}, Radix::Hexadecimal);
    if (length == 0) continue;
    if (const auto high = std::exchange(highDigit, std::nullopt)) {
      bytes.push_back(*high << 4 | digit);
    } else {
      highDigit = digit;
    }
  }
  return bytes;
}

}  // namespace zd
