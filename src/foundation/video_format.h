// The table of standard video formats.
#pragma once

#include "interfaces/media_types.h"

#include <span>

namespace zd {

enum class FormatClass : int32_t {
  None = -1,
  SD = 0,
  HD = 1,
  TwoK = 2,
  FourK = 4,
  FourKHighRate = 8,
};

struct VideoFormatRow {
  const wchar_t* shortName = L"";
  const wchar_t* enumName = L"";
  uint32_t rateNumerator = 0;
  uint32_t rateDenominator = 1;
  Scan scan = Scan::Auto;
  int32_t width = 0;
  int32_t height = 0;
  int16_t aspectX = 0;
  int16_t aspectY = 0;
  FormatClass formatClass = FormatClass::None;
  int32_t blankingLines = 0;
};

struct FrameSize {
  int32_t width = 0;
  int32_t height = 0;

  bool operator==(const FrameSize&) const = default;
};

// In the order of VideoFormatIndex.
std::span<const VideoFormatRow> VideoFormatTable();

constexpr uint32_t FormatIndex(uint32_t format) { return format & kFormatIndexMask; }

// The row of a format value; an empty one when its index is not in the table.
const VideoFormatRow& FormatRow(uint32_t format);

double FormatFrameRate(uint32_t format);
// Both eyes of a full-size stereo format.
FrameSize FormatFrameSize(uint32_t format);

}  // namespace zd
