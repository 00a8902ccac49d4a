#include "media/ancillary/vanc_block.h"

#include "foundation/video_props.h"

#include <algorithm>
#include <cstring>

namespace zd {
namespace {

// Without a list, a line up to this one may be refused and later ones still exist.
constexpr int kLastOptionalLine = 10;

// Takes the byte at each of the bit positions from every little-endian group of a line.
template <class Group, int... kPositions>
size_t Unpack(std::span<const uint8_t> line, std::span<uint8_t> words) {
  constexpr size_t kPerGroup = sizeof...(kPositions);
  const size_t count = std::min(line.size() / sizeof(Group) * kPerGroup, words.size());
  const auto unpackGroup = [&](size_t index, size_t taken) {
    Group group = 0;
    std::memcpy(&group, &line[index * sizeof group], sizeof group);
    const uint8_t bytes[] = {static_cast<uint8_t>(group >> kPositions)...};
    std::memcpy(&words[index * kPerGroup], bytes, taken);
  };
  for (size_t i = 0; i < count / kPerGroup; ++i) unpackGroup(i, kPerGroup);
  if (count % kPerGroup != 0) unpackGroup(count / kPerGroup, count % kPerGroup);
  return count;
}

size_t UnpackUyvyFull(std::span<const uint8_t> line, std::span<uint8_t> words) {
  return Unpack<uint32_t, 0, 8, 16, 24>(line, words);
}

}  // namespace

size_t UnpackVancV210Full(std::span<const uint8_t> line, std::span<uint8_t> words) {
  return Unpack<uint32_t, 0, 10, 20>(line, words);
}

size_t UnpackVancV210Luma(std::span<const uint8_t> line, std::span<uint8_t> words) {
  return Unpack<uint64_t, 10, 32, 32 + 20>(line, words);
}

size_t UnpackVancUyvyLuma(std::span<const uint8_t> line, std::span<uint8_t> words) {
  return Unpack<uint32_t, 8, 24>(line, words);
}

void VancBlock::Read(const LineList& lines, const VideoProps& props, const VancLineReader& read) {
  const bool tenBit = props.fourcc == kV210 || props.fourcc == kR210;
  const auto unpack = IsSDSize(props) ? (tenBit ? UnpackVancV210Full : UnpackUyvyFull)
                                      : (tenBit ? UnpackVancV210Luma : UnpackVancUyvyLuma);
  wordsPerLine_ = std::max(props.width, 0) * (IsSDSize(props) ? 2 : 1);
  words_.clear();

  // A text without numbers, such as the name of a dump file, reads as a single 0.
  const LineList wanted = lines.IsOnlyZero() ? LineList() : lines;
  for (int line = 1; line <= kLastVancLine; ++line) {
    if (!wanted.Selects(line)) continue;
    if (const auto bytes = read(line)) {
      words_.resize(words_.size() + wordsPerLine_);
      unpack(*bytes, std::span(words_).last(wordsPerLine_));
    } else if (wanted.IsEmpty() && line > kLastOptionalLine) {
      break;
    }
  }
}

}  // namespace zd
