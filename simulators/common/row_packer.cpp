/*
 * Turns colours into packed pixel rows and reads the brightness of single pixels back. Each colour
 * fills a whole group, so no chroma is shared between two colours. ToYCbCr works in ten bits, and
 * the 8-bit formats round its levels. Brightness has to mirror the byte and sample order that
 * Append and AppendRgb write.
 */
#include "simulators/common/row_packer.h"

#include "foundation/pixel_format.h"

#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace zd::sim {
namespace {

constexpr int kV210GroupPixels = 6;
// Six pixels have twelve samples, which at three to a 32-bit word make four words.
constexpr int kV210GroupBytes = 16;
constexpr int kWidestStandardDefinition = 720;

uint32_t Level(double value) { return static_cast<uint32_t>(std::lround(value)); }

// Ten bits, video range.
struct YCbCr {
  uint32_t y, cb, cr;
};

// Takes the BT.709 or the BT.601 weights. The divisions stretch both colour differences to the
// range 64 to 960: pure red with the BT.601 weights has y 326 and cr 960.
YCbCr ToYCbCr(const Colour& colour, bool highDefinition) {
  const double red = highDefinition ? 0.2126 : 0.299;
  const double blue = highDefinition ? 0.0722 : 0.114;
  const double y = red * colour.red + (1 - red - blue) * colour.green + blue * colour.blue;
  return {Level(64 + 876 * y), Level(512 + 448 * (colour.blue - y) / (1 - blue)),
          Level(512 + 448 * (colour.red - y) / (1 - red))};
}

void AppendBytes(std::vector<uint8_t>& row, std::initializer_list<uint32_t> bytes) {
  for (const uint32_t byte : bytes) row.push_back(static_cast<uint8_t>(byte));
}

void AppendV210Word(std::vector<uint8_t>& row, uint32_t first, uint32_t second, uint32_t third) {
  const uint32_t word = first | second << 10 | third << 20;
  AppendBytes(row, {word, word >> 8, word >> 16, word >> 24});
}

void AppendRgb(FourCC fourcc, const Colour& colour, std::vector<uint8_t>& row) {
  const auto scaled = [&](double black, double range) {
    return std::array{Level(black + range * colour.red), Level(black + range * colour.green),
                      Level(black + range * colour.blue)};
  };
  if (fourcc == kR210) {
    const auto [red, green, blue] = scaled(64, 876);
    const uint32_t word = red << 20 | green << 10 | blue;
    // The high byte goes first here, unlike in the words of v210.
    return AppendBytes(row, {word >> 24, word >> 16, word >> 8, word});
  }
  const auto [red, green, blue] = scaled(0, 255);
  AppendBytes(row, {blue, green, red});
  if (fourcc != kRGB24) row.push_back(UINT8_MAX);
}

}  // namespace

RowPacker::RowPacker(const VideoProps& props)
    : fourcc_(props.fourcc),
      highDefinition_(props.fourcc == kHDYC ||
                      (props.fourcc == kV210 && props.width > kWidestStandardDefinition)),
      groupPixels_(props.fourcc == kV210 ? kV210GroupPixels : 2) {
  const Colour black;
  // Packing one black group measures it, 16 bytes for v210 and 4 for YUY2, and makes an
  // unsupported format throw here. Pack may run this early because it uses only members that are
  // already initialised.
  groupBytes_ = static_cast<int>(Pack({&black, 1}).size());
}

std::vector<uint8_t> RowPacker::Pack(std::span<const Colour> groups) const {
  std::vector<uint8_t> row;
  for (const Colour& colour : groups) Append(colour, row);
  return row;
}

void RowPacker::Append(const Colour& colour, std::vector<uint8_t>& row) const {
  const auto [y, cb, cr] = ToYCbCr(colour, highDefinition_);
  // Rounds to the nearest 8-bit level: 940 gives 942 / 4 = 235, and 64 gives 16.
  const auto narrow = [](uint32_t level) { return (level + 2) / 4; };
  switch (fourcc_) {
    case kUYVY:
    case kHDYC: return AppendBytes(row, {narrow(cb), narrow(y), narrow(cr), narrow(y)});
    case kYUY2: return AppendBytes(row, {narrow(y), narrow(cb), narrow(y), narrow(cr)});
    case kYVYU: return AppendBytes(row, {narrow(y), narrow(cr), narrow(y), narrow(cb)});
    case kV210:
      AppendV210Word(row, cb, y, cr);
      AppendV210Word(row, y, cb, y);
      AppendV210Word(row, cr, y, cb);
      return AppendV210Word(row, y, cr, y);
    case kRGB24:
    case kRGB32:
    case kARGB32:
    // Appended twice, because a group is two pixels in these formats as well.
    case kR210: AppendRgb(fourcc_, colour, row); return AppendRgb(fourcc_, colour, row);
    default: throw std::invalid_argument("the test picture is not made in this pixel format");
  }
}

int Brightness(FourCC fourcc, const uint8_t* row, int x) {
  const auto at = static_cast<size_t>(x);
  switch (fourcc) {
    case kUYVY:
    case kHDYC: return row[2 * at + 1];
    case kYUY2:
    case kYVYU: return row[2 * at];
    case kV210: {
      // Luma sits at the odd samples. For x = 7, pixel 1 of the second group, sample is 3: the
      // word at byte 20, shifted by 2 to keep the upper eight of ten bits.
      const size_t sample = 2 * (at % kV210GroupPixels) + 1;
      uint32_t word;
      std::memcpy(&word, row + at / kV210GroupPixels * kV210GroupBytes + sample / 3 * 4, 4);
      return static_cast<uint8_t>(word >> (sample % 3 * 10 + 2));
    }
    // Green lies in bits 10 to 19 of the word, so its upper eight span two bytes; the cast drops
    // the red bits that the shift carries up.
    case kR210: return static_cast<uint8_t>(row[4 * at + 1] << 4 | row[4 * at + 2] >> 4);
    default: return IsRGB(fourcc) ? row[at * BitsPerPixel(fourcc) / 8 + 1] : row[at];
  }
}

}  // namespace zd::sim
