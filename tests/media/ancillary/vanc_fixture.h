// Lines and packets for the ancillary tests.
#pragma once

#include "foundation/pixel_format.h"
#include "media/ancillary/anc_writer.h"
#include "media/ancillary/vanc_block.h"

#include <algorithm>
#include <cstring>

namespace zd::test {

using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint16_t>;

inline Bytes Copy(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

template <class T>
std::vector<T> operator+(std::vector<T> front, const std::vector<T>& back) {
  front.insert(front.end(), back.begin(), back.end());
  return front;
}

// As it stands in a block, with a checksum that nobody tests.
inline Bytes Packet(uint8_t did, uint8_t sdid, const Bytes& data) {
  return Bytes{0, 0xFF, 0xFF, did, sdid, static_cast<uint8_t>(data.size())} + data + Bytes{0xCC};
}

struct OutputLine {
  operator V210Line() { return {bytes, width}; }

  // The 10-bit samples that carry packets, from a 32-bit word on.
  Words Samples(size_t offset, size_t count) const {
    Words samples;
    for (size_t i = 3 * offset; samples.size() < count; ++i) {
      uint32_t word = 0;
      std::memcpy(&word, &bytes.at(i / 3 * sizeof word), sizeof word);
      if (width == 720 || i % 2 == 1) samples.push_back(word >> (i % 3 * 10) & 0x3FF);
    }
    return samples;
  }

  // What a card at the other end of the cable would make of the line.
  Bytes Captured() const {
    VancBlock block;
    block.Read(LineList(L"9"), {.fourcc = kV210, .width = width, .height = 486},
               [&](int) { return std::span(bytes); });
    return Copy(block.Words());
  }

  int32_t width = 1920;
  Bytes bytes = Bytes(RowBytes(kV210, width));
};

}  // namespace zd::test
