#include "media/ancillary/anc_packet.h"

#include <algorithm>
#include <cstring>

namespace zd {
namespace {

using Words = std::span<const uint8_t>;

constexpr uint8_t kDataFlag[] = {0x00, 0xFF, 0xFF};
constexpr size_t kFlagWords = std::size(kDataFlag);
constexpr size_t kHeaderWords = kFlagWords + 3;
constexpr size_t kChecksumWords = 1;

// The words from the next data flag on. Blank lines hold no 0xFF, so the search is for that.
Words SkipToFlag(Words words) {
  while (words.size() >= kFlagWords) {
    const auto* second =
        static_cast<const uint8_t*>(std::memchr(&words[1], kDataFlag[1], words.size() - 2));
    if (!second) break;
    words = words.subspan(second - 1 - words.data());
    if (std::ranges::equal(words.first(kFlagWords), kDataFlag)) return words;
    words = words.subspan(1);
  }
  return {};
}

// The next whole packet that is wanted; the words are advanced past it. Any other packet is
// searched too, as its data count may be noise.
template <class Predicate>
std::optional<AncPacket> TakePacket(Words& words, Predicate wanted) {
  while ((words = SkipToFlag(words)).size() >= kHeaderWords) {
    AncPacket packet = {.did = words[kFlagWords], .sdid = words[kFlagWords + 1]};
    const size_t count = words[kFlagWords + 2];
    if (const size_t size = kHeaderWords + count + kChecksumWords;
        size <= words.size() && wanted(packet)) {
      packet.data = words.subspan(kHeaderWords, count);
      words = words.subspan(size);
      return packet;
    }
    words = words.subspan(kFlagWords);
  }
  return std::nullopt;
}

}  // namespace

std::optional<AncPacket> TakeAncPacket(Words& words, uint8_t did, uint8_t sdid) {
  return TakePacket(words, [=](const AncPacket& p) { return p.did == did && p.sdid == sdid; });
}

std::vector<AncLine> FindAncPackets(Words words, size_t wordsPerLine) {
  std::vector<AncLine> lines;
  for (int number = 1; wordsPerLine != 0 && !words.empty(); ++number) {
    Words rest = words.first(std::min(wordsPerLine, words.size()));
    words = words.subspan(rest.size());

    AncLine line = {.number = number};
    while (const auto packet = TakePacket(rest, [](const AncPacket&) { return true; })) {
      if (!packet->data.empty()) line.packets.push_back(*packet);
    }
    if (!line.packets.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace zd
