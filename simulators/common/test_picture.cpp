/*
 * Draws numbered test frames and reads the number back from a picture. The constructor packs one
 * row of pixels for each kind of band, so drawing is mostly copying rows down the picture; only
 * digits and bar code are composed for each frame, from backdrop and ink. Drawing, stamping and
 * reading share CodeOf and StripMiddle, and the reader's cells must match those of Lettering, or
 * numbers no longer come back.
 */
#include "simulators/common/test_picture.h"

#include "foundation/pixel_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

namespace zd::sim {
namespace {

// Where the bands of the picture begin, in hundredths of its height.
constexpr int kRampTop = 50;
constexpr int kRainbowTop = 57;
constexpr int kBackdropTop = 64;
constexpr int kDigitsTop = 68;
constexpr int kDigitRowHeight = 3;
constexpr int kCodeTop = 87;
constexpr int kStripHeight = 4;

constexpr double kBar = 0.75;
constexpr Colour kBars[] = {{kBar, kBar, kBar}, {kBar, kBar, 0}, {0, kBar, kBar}, {0, kBar, 0},
                            {kBar, 0, kBar},    {kBar, 0, 0},    {0, 0, kBar},    {0, 0, 0}};
constexpr Colour kBackdrop{0.05, 0.07, 0.12};
constexpr Colour kInk{1, 1, 1};
constexpr int kFramesPerTurn = 100;

// Each digit is five rows of three dots, one octal place for each row.
constexpr int kGlyphs[] = {075557, 026227, 071747, 071717, 055711,
                           074717, 074757, 071111, 075757, 075717};
constexpr int kGlyphRows = 5;
constexpr int kGlyphPitch = 4;
constexpr int kDigits = 6;
constexpr int kDotsAcross = 59;
// The last column of the last digit is a gap, hence the 1: (59 - 24 + 1) / 2 = 18 dots are free on
// the left, the digits fill 18 to 40, and 18 are free on the right.
constexpr int kFirstDot = (kDotsAcross - kDigits * kGlyphPitch + 1) / 2;

// The bar code holds the number's 32 bits and a check byte, in two strips.
constexpr int kStrips = 2;
constexpr int kCells = 20;
constexpr int kLitFrom = 128;

constexpr uint64_t CodeOf(uint32_t number) {
  // The 32-bit product wraps, and its top byte is the check. The added constant keeps flat rows
  // from passing: number 0 needs the check 0x5A, so a dark row is not frame 0, and 32 lit bits
  // need 0xBB, not 0xFF.
  const uint64_t check = (number * 0x9E3779B1 + 0x5A000000) >> 24;
  return check << 32 | number;
}

int RowAt(int hundredths, int height) { return height * hundredths / 100; }
int StripTop(int strip) { return kCodeTop + strip * kStripHeight; }
int StripMiddle(int strip, int height) { return RowAt(StripTop(strip) + kStripHeight / 2, height); }
size_t RowBytesOf(const VideoProps& props) {
  return props.rowBytes > 0 ? props.rowBytes : RowBytes(props.fourcc, props.width);
}

Colour Hue(double turn) {
  const auto part = [&](double phase) {
    return 0.5 + 0.4 * std::cos(2 * std::numbers::pi * (turn - phase));
  };
  return {part(0), part(1.0 / 3), part(2.0 / 3)};
}

}  // namespace

// The colour is asked for at the middle of each group, as a fraction of the width.
template <class ColourAt>
TestPicture::Row TestPicture::Shade(int groups, ColourAt colourAt) const {
  std::vector<Colour> colours(groups);
  for (int i = 0; i < groups; ++i)
    colours[i] = colourAt((i + 0.5) * packer_.GroupPixels() / width_);
  return packer_.Pack(colours);
}

// The row is cut into equal cells; `lit` has a bit for each, the lowest for the leftmost.
TestPicture::Row TestPicture::Lettering(uint64_t lit, int cells) const {
  const auto edge = [&](int cell) {
    // Cell edges go to the nearest whole group, since part of a group cannot be copied. With
    // groups of 6 pixels, a width of 1920 and 59 cells, edge 1 moves from pixel 32 to 30 and edge
    // 2 from 65 to 66.
    const int pixel = width_ * cell / cells + packer_.GroupPixels() / 2;
    return pixel / packer_.GroupPixels() * packer_.GroupBytes();
  };
  Row row = backdrop_;
  for (int cell = 0; cell < cells; ++cell) {
    if (lit >> cell & 1) std::copy_n(ink_.data(), edge(cell + 1) - edge(cell), &row[edge(cell)]);
  }
  return row;
}

TestPicture::TestPicture(const VideoProps& props)
    : packer_(props),
      width_(props.width),
      height_(std::abs(props.height)),
      bottomUp_(IsBottomUp(props)),
      rowBytes_(RowBytesOf(props)) {
  // FillRow copies the padding too, and the row bytes need not be a whole number of groups, so the
  // rows are made longer than the division says. Groups past the width get an x above 1, which is
  // why the bars and the ramp limit theirs.
  const int groups = static_cast<int>(rowBytes_) / packer_.GroupBytes() + 2;
  constexpr int kBarCount = std::size(kBars);
  bars_ = Shade(groups, [](double x) {
    return kBars[std::min(static_cast<int>(x * kBarCount), kBarCount - 1)];
  });
  ramp_ = Shade(groups, [](double x) {
    const double grey = std::min(x, 1.0);
    return Colour{grey, grey, grey};
  });
  backdrop_ = Shade(groups, [](double) { return kBackdrop; });
  ink_ = Shade(groups, [](double) { return kInk; });
  rainbow_ = Shade(2 * groups, Hue);
}

void TestPicture::Draw(uint32_t number, std::span<uint8_t> picture) const {
  // The modulo keeps the product small and brings the rainbow back to its start after 100 frames.
  // Frame 25 at a width of 1920 starts 480 pixels in; the next line rounds that down to a whole
  // group.
  const int turn = static_cast<int>(number % kFramesPerTurn) * width_ / kFramesPerTurn;
  const int rolled = turn / packer_.GroupPixels() * packer_.GroupBytes();
  FillBand(0, kRampTop, bars_.data(), picture);
  FillBand(kRampTop, kRainbowTop, ramp_.data(), picture);
  FillBand(kRainbowTop, kBackdropTop, &rainbow_[rolled], picture);
  FillBand(kBackdropTop, kDigitsTop, backdrop_.data(), picture);
  DrawDigits(number, picture);
  FillBand(kDigitsTop + kGlyphRows * kDigitRowHeight, kCodeTop, backdrop_.data(), picture);
  for (int strip = 0; strip < kStrips; ++strip) {
    FillBand(StripTop(strip), StripTop(strip + 1), CodeRow(number, strip).data(), picture);
  }
  FillBand(StripTop(kStrips), 100, backdrop_.data(), picture);
}

std::vector<uint8_t> TestPicture::Draw(uint32_t number) const {
  std::vector<uint8_t> picture(Bytes());
  Draw(number, picture);
  return picture;
}

void TestPicture::Stamp(uint32_t number, std::span<uint8_t> picture) const {
  for (int strip = 0; strip < kStrips; ++strip) {
    FillRow(StripMiddle(strip, height_), CodeRow(number, strip).data(), picture);
  }
}

TestPicture::Row TestPicture::CodeRow(uint32_t number, int strip) const {
  // Lettering looks only at the lowest 20 bits, so the shift needs no mask: strip 0 shows bits 0
  // to 19, strip 1 bits 20 to 39.
  return Lettering(CodeOf(number) >> strip * kCells, kCells);
}

void TestPicture::DrawDigits(uint32_t number, std::span<uint8_t> picture) const {
  for (int line = 0; line < kGlyphRows; ++line) {
    uint64_t lit = 0;
    uint32_t rest = number;
    // Works from the last digit to the first, so short numbers get leading zeros and long ones
    // lose their front: 1234567 shows as 234567.
    for (int digit = kDigits - 1; digit >= 0; --digit, rest /= 10) {
      const uint64_t dots = kGlyphs[rest % 10] >> 3 * (kGlyphRows - 1 - line);
      for (int dot = 0; dot < 3; ++dot) {
        // The highest bit of an octal place is the left dot, but the lowest bit of `lit` is the
        // leftmost cell, so the order is reversed.
        lit |= (dots >> (2 - dot) & 1) << (kFirstDot + digit * kGlyphPitch + dot);
      }
    }
    const int top = kDigitsTop + line * kDigitRowHeight;
    FillBand(top, top + kDigitRowHeight, Lettering(lit, kDotsAcross).data(), picture);
  }
}

void TestPicture::FillBand(int top, int bottom, const uint8_t* row,
                           std::span<uint8_t> picture) const {
  for (int y = RowAt(top, height_); y < RowAt(bottom, height_); ++y) FillRow(y, row, picture);
}

void TestPicture::FillRow(int y, const uint8_t* row, std::span<uint8_t> picture) const {
  // Tested before the first byte is copied, so a picture that is too small stays untouched.
  if (picture.size() < Bytes()) throw std::length_error("no room for the test picture");
  std::memcpy(&picture[(bottomUp_ ? height_ - 1 - y : y) * rowBytes_], row, rowBytes_);
}

std::optional<uint32_t> ReadPictureNumber(const VideoProps& props,
                                          std::span<const uint8_t> picture) {
  const int height = std::abs(props.height);
  const size_t rowBytes = RowBytesOf(props);
  if (rowBytes * height == 0 || picture.size() < rowBytes * height) return std::nullopt;

  uint64_t code = 0;
  for (int strip = 0; strip < kStrips; ++strip) {
    const int y = StripMiddle(strip, height);
    const uint8_t* row = &picture[(IsBottomUp(props) ? height - 1 - y : y) * rowBytes];
    for (int cell = 0; cell < kCells; ++cell) {
      // The middle of the cell, away from the rounded edges: at a width of 1920, pixel 48 for cell
      // 0 and 1872 for cell 19.
      const int x = props.width * (2 * cell + 1) / (2 * kCells);
      const uint64_t lit = Brightness(props.fourcc, row, x) >= kLitFrom;
      code |= lit << (strip * kCells + cell);
    }
  }
  const auto number = static_cast<uint32_t>(code);
  // Recomputing the check byte turns away all but about one in 256 random codes.
  return CodeOf(number) == code ? std::optional(number) : std::nullopt;
}

}  // namespace zd::sim
