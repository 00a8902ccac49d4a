// The moving test picture of all simulators: colour bars, a grey ramp, a rolling rainbow, and the
// frame's number, in digits for people and as a bar code for tests.
#pragma once

#include "simulators/common/row_packer.h"

#include <optional>

namespace zd::sim {

// Of the props only fourcc, width, height and row bytes count; row bytes of 0 mean no padding.
// Formats: UYVY, HDYC, YUY2, YVYU, v210, r210, RGB24, RGB32 and ARGB32. Any thread may draw.
class TestPicture {
 public:
  explicit TestPicture(const VideoProps& props);

  size_t Bytes() const { return rowBytes_ * height_; }

  // Writes all Bytes() of a frame, for about the cost of filling them.
  void Draw(uint32_t number, std::span<uint8_t> picture) const;
  std::vector<uint8_t> Draw(uint32_t number) const;
  // Writes only the two rows that ReadPictureNumber looks at, for long runs and benchmarks.
  void Stamp(uint32_t number, std::span<uint8_t> picture) const;

 private:
  using Row = std::vector<uint8_t>;

  template <class ColourAt>
  Row Shade(int groups, ColourAt colourAt) const;
  Row Lettering(uint64_t lit, int cells) const;
  Row CodeRow(uint32_t number, int strip) const;
  void DrawDigits(uint32_t number, std::span<uint8_t> picture) const;
  void FillBand(int top, int bottom, const uint8_t* row, std::span<uint8_t> picture) const;
  void FillRow(int y, const uint8_t* row, std::span<uint8_t> picture) const;

  RowPacker packer_;
  int width_;
  int height_;
  bool bottomUp_;
  size_t rowBytes_;
  Row bars_, ramp_, backdrop_, ink_;
  Row rainbow_;  // Two rows long, so that any turn of it is one copy.
};

// The number of a test picture, also after conversion (to planar formats too), scaling or lossy
// coding. Empty for any other picture, for one that is upside down, and when bytes are missing.
std::optional<uint32_t> ReadPictureNumber(const VideoProps& props,
                                          std::span<const uint8_t> picture);

}  // namespace zd::sim
