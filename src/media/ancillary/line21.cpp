#include "media/ancillary/line21.h"

#include <algorithm>

namespace zd {
namespace {

constexpr uint8_t kLow = 16;
constexpr uint8_t kHigh = 126;
constexpr uint8_t kNoChroma = 128;

// A bit lasts as long as a cycle of the clock run-in.
constexpr int kBitPixels = 27;
constexpr int kRunInCycles = 7;
constexpr int kDataBits = 16;

constexpr uint8_t kRunInCycle[kBitPixels] = {16, 17,  22,  29,  38,  49,  61,  74,  86,
                                             98, 108, 116, 122, 125, 125, 122, 116, 108,
                                             98, 86,  74,  61,  49,  38,  29,  22,  17};
// By the bit before and the bit after.
constexpr int kTransitionPixels = 3;
constexpr uint8_t kTransitions[2][2][kTransitionPixels] = {{{16, 16, 16}, {36, 71, 106}},
                                                           {{106, 71, 36}, {126, 126, 126}}};

// Draws luma from left to right over a black line.
class Pen {
 public:
  Pen() {
    for (size_t i = 0; i < line_.size(); ++i) line_[i] = i % 2 ? kLow : kNoChroma;
  }

  void Draw(std::span<const uint8_t> lumas) {
    for (const uint8_t luma : lumas) Hold(luma, 1);
  }
  void Hold(uint8_t luma, int pixels) {
    while (pixels-- > 0) line_[2 * pixel_++ + 1] = luma;
  }
  const Line21& Line() const { return line_; }

 private:
  Line21 line_;
  int pixel_ = 0;
};

// Everything before the transition into the first data bit.
Pen DrawPreamble() {
  constexpr int kPixelsBeforeRunIn = 14;
  constexpr int kPixelsBeforeStartBit = 45;
  constexpr int kStartBitPixels = 25;

  Pen pen;
  pen.Hold(kLow, kPixelsBeforeRunIn);
  for (int cycle = 0; cycle < kRunInCycles; ++cycle) pen.Draw(kRunInCycle);
  pen.Hold(kLow, kPixelsBeforeStartBit);
  pen.Draw(kTransitions[false][true]);
  pen.Hold(kHigh, kStartBitPixels);
  return pen;
}

constexpr uint8_t kClockThreshold = 71;
constexpr uint8_t kDataThreshold = 72;

uint8_t Luma(const Line21& line, int pixel) { return line[2 * pixel + 1]; }
bool IsHigh(const Line21& line, int pixel) { return Luma(line, pixel) >= kClockThreshold; }

// The first low pixel that a high one follows, or `end`.
int FindRisingEdge(const Line21& line, int pixel, int end) {
  while (pixel < end && (IsHigh(line, pixel) || !IsHigh(line, pixel + 1))) ++pixel;
  return pixel;
}

// The first high pixel of the run-in's last cycle, which the bits are timed from.
std::optional<int> FindClock(const Line21& line) {
  constexpr int kEarliestEdge = 10;
  constexpr int kEndOfEdges = 30;
  // All counted from the first edge.
  constexpr int kPeak = 7;
  constexpr int kTrough = 20;
  constexpr int kEarliestLastEdge = 155;
  constexpr int kEndOfLastEdges = 169;

  const int edge = FindRisingEdge(line, kEarliestEdge, kEndOfEdges);
  if (edge == kEndOfEdges) return std::nullopt;
  for (int cycle = 0; cycle < kRunInCycles; ++cycle) {
    const int start = edge + cycle * kBitPixels;
    if (!IsHigh(line, start + kPeak) || IsHigh(line, start + kTrough)) return std::nullopt;
  }
  return FindRisingEdge(line, edge + kEarliestLastEdge, edge + kEndOfLastEdges) + 1;
}

}  // namespace

Line21 CCEncodeLine21(Cea608Pair pair) {
  static const Pen preamble = DrawPreamble();
  Pen pen = preamble;
  bool level = true;
  for (int bit = 0; bit < kDataBits; ++bit) {
    const bool next = pair[bit / 8] >> bit % 8 & 1;
    pen.Draw(kTransitions[level][next]);
    pen.Hold(next ? kHigh : kLow, kBitPixels - kTransitionPixels);
    level = next;
  }
  pen.Draw(kTransitions[level][false]);
  return pen.Line();
}

std::optional<Cea608Pair> CCDecodeLine21(const Line21& line) {
  const std::optional<int> clock = FindClock(line);
  if (!clock) return std::nullopt;

  int pixel = *clock;
  for (const bool startBit : {false, false, true}) {
    if (IsHigh(line, pixel += kBitPixels) != startBit) return std::nullopt;
  }
  Cea608Pair pair{};
  for (int bit = 0; bit < kDataBits; ++bit) {
    pair[bit / 8] |= (Luma(line, pixel += kBitPixels) >= kDataThreshold) << bit % 8;
  }
  return pair;
}

}  // namespace zd
