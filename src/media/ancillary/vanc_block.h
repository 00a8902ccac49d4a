// The VANC lines of a captured frame, one after another, reduced to the 8-bit words that can hold
// ancillary packets: all samples in SD, and luma alone otherwise.
#pragma once

#include "interfaces/media_types.h"
#include "media/ancillary/line_list.h"
#include "media/ancillary/vanc_line.h"

#include <vector>

namespace zd {

// Each stops at the end of either span and answers the bytes written.
size_t UnpackVancV210Full(std::span<const uint8_t> line, std::span<uint8_t> words);
size_t UnpackVancV210Luma(std::span<const uint8_t> line, std::span<uint8_t> words);
size_t UnpackVancUyvyLuma(std::span<const uint8_t> line, std::span<uint8_t> words);

// Keeps its memory from frame to frame.
class VancBlock {
 public:
  // Replaces the block with the selected lines that the card delivers. The props give the size of
  // the picture and the pixel format of the lines, which need not be the picture's.
  void Read(const LineList& lines, const VideoProps& props, const VancLineReader& read);

  std::span<const uint8_t> Words() const { return words_; }
  size_t WordsPerLine() const { return wordsPerLine_; }

 private:
  std::vector<uint8_t> words_;
  size_t wordsPerLine_ = 0;
};

}  // namespace zd
