// Whatever a signal may carry in its VANC lines: as words of a block, and as raw lines.
#include "media/ancillary/anc_packet.h"
#include "media/ancillary/caption_capture.h"
#include "media/ancillary/vanc_block.h"

#include <cstdlib>

namespace zd {
namespace {

// Aborts when a packet's data reaches the end of its line; at least one byte must follow it there.
// Line numbers count from 1, so number * wordsPerLine is a line's end, cut to the input for a
// short last line.
void Search(std::span<const uint8_t> words, size_t wordsPerLine) {
  FindCaptions(words);
  for (const AncLine& line : FindAncPackets(words, wordsPerLine)) {
    const uint8_t* lineEnd = words.data() + std::min(line.number * wordsPerLine, words.size());
    for (const AncPacket& packet : line.packets) {
      if (packet.data.data() + packet.data.size() >= lineEnd) std::abort();
    }
  }
}

void Capture(std::span<const uint8_t> input) {
  // Splits the input into at most two lines: 10 bytes give lines of 6 and 4. Adding 1 keeps the
  // length above zero for empty input.
  Search(input, input.size() / 2 + 1);
  FindCdpCcData(input);

  VancBlock block;
  for (const FourCC code : {kV210, kUYVY}) {
    for (const int32_t width : {720, 100}) {
      block.Read(LineList(L"9"), {.fourcc = code, .width = width, .height = 486},
                 [&](int) { return input; });
      Search(block.Words(), block.WordsPerLine());
    }
  }
}

}  // namespace
}  // namespace zd

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zd::Capture({data, size});
  return 0;
}
