// Puts colours into the packed pixel formats, and takes brightness out again.
#pragma once

#include "interfaces/media_types.h"

#include <span>
#include <vector>

namespace zd::sim {

// Each part runs from 0 to 1.
struct Colour {
  double red = 0;
  double green = 0;
  double blue = 0;
};

class RowPacker {
 public:
  // Throws std::invalid_argument for a format that it cannot write.
  explicit RowPacker(const VideoProps& props);

  // A group is the shortest run of pixels that fills whole bytes and shares no chroma with others.
  int GroupPixels() const { return groupPixels_; }
  int GroupBytes() const { return groupBytes_; }

  // One group for each colour.
  std::vector<uint8_t> Pack(std::span<const Colour> groups) const;

 private:
  void Append(const Colour& colour, std::vector<uint8_t>& row) const;

  FourCC fourcc_;
  bool highDefinition_;
  int groupPixels_;
  int groupBytes_;
};

// The luma or the green of a pixel, from 0 to 255. Also reads the luma plane of planar formats.
int Brightness(FourCC fourcc, const uint8_t* row, int x);

}  // namespace zd::sim
