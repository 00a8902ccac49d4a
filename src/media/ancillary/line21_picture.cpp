/*
 * Moves caption pairs between whole pictures and the 720-pixel UYVY line that the line-21 coder
 * works on. Both directions go through RowOf, whose empty result stands for a row that does not
 * fit, and handle a single row at a time. Searching tries row pairs from the top until one
 * decodes, and swaps the fields for bottom-first pictures; writing uses rows 0 and 1 whatever the
 * scan.
 */
#include "media/ancillary/line21_picture.h"

#include "foundation/video_props.h"
#include "media/ancillary/line21.h"
#include "media/video/kernels/row_converters.h"

namespace zd {
namespace {

constexpr int kFewestRows = 480;
constexpr int kMostRows = 525;
// All rows of a picture but this many may hold the waveform.
constexpr int kRowsWithoutCaptions = 478;
constexpr Cea608Pair kUndecoded = {0xFF, 0xFF};
constexpr imaging::Size kOneLine = {kLine21Pixels, 1};

// The first 720 pixels of a row; empty when the picture does not hold them.
template <class Byte>
std::span<Byte> RowOf(std::span<Byte> picture, const VideoProps& props, int row) {
  const size_t bytes = RowBytes(props.fourcc, kLine21Pixels);
  const size_t step = props.rowBytes > 0 ? props.rowBytes : PropsRowBytes(props);
  // The last row needs only its 720 pixels, not a whole step, inside the picture.
  if (step < bytes || row * step + bytes > picture.size()) return {};
  return picture.subspan(row * step, bytes);
}

std::optional<Cea608Pair> DecodeRow(std::span<const uint8_t> row, FourCC code) {
  if (row.empty()) return std::nullopt;
  Line21 line{};
  // The converter is called without a test, so `code` has to be one that FindLine21Captions
  // admits.
  FindPixelConverter(code, kUYVY)({row.data(), static_cast<int>(row.size())},
                                  {line.data(), sizeof line}, kOneLine);
  return CCDecodeLine21(line);
}

// r210 has the levels of luma, in ten bits for each colour of a big-endian word.
void WriteGreyR210(const Line21& line, std::span<uint8_t> row) {
  for (int pixel = 0; pixel < kLine21Pixels; ++pixel) {
    // Eight bits become ten: 126 turns into 504, which is then repeated in all three colours.
    const uint32_t level = line[2 * pixel + 1] << 2;
    const uint32_t word = level << 20 | level << 10 | level;
    for (int byte = 0; byte < 4; ++byte) row[4 * pixel + byte] = word >> (24 - 8 * byte);
  }
}

bool EncodeRow(Cea608Pair pair, FourCC code, std::span<uint8_t> row) {
  const Line21 line = CCEncodeLine21(pair);
  if (code == kR210) {
    WriteGreyR210(line, row);
    return true;
  }
  const RowConverter convert = FindPixelConverter(kUYVY, code);
  if (!convert) return false;
  convert({line.data(), sizeof line}, {row.data(), static_cast<int>(row.size())}, kOneLine);
  return true;
}

}  // namespace

bool HasLine21(uint32_t format) {
  const uint32_t index = FormatIndex(format);
  return index == eMVF_NTSC || index == eMVF_NTSC_2398p || index == eMVF_NTSC_16x9;
}

std::optional<Cea608Pairs> FindLine21Captions(std::span<const uint8_t> picture,
                                              const VideoProps& props) {
  const FourCC code = props.fourcc;
  const int rows = PropsRows(props);
  if (code != kUYVY && code != kHDYC && code != kYUY2 && code != kV210) return std::nullopt;
  if (props.width != kLine21Pixels || rows < kFewestRows || rows > kMostRows) return std::nullopt;

  const int field1Row = props.scan == Scan::BottomFirst ? 1 : 0;
  // With 480 rows only the pair at 0 is tried; with 486, the pairs at 0, 2, 4 and 6.
  for (int row = 0; row + 2 <= rows - kRowsWithoutCaptions; row += 2) {
    const auto field1 = DecodeRow(RowOf(picture, props, row + field1Row), code);
    const auto field2 = DecodeRow(RowOf(picture, props, row + 1 - field1Row), code);
    if (field1 || field2) {
      return Cea608Pairs{field1.value_or(kUndecoded), field2.value_or(kUndecoded)};
    }
  }
  return std::nullopt;
}

bool WriteLine21Captions(std::span<uint8_t> picture, const VideoProps& props,
                         const Cea608Pairs& pairs) {
  // Row 1 is tested first, because row 0 fits whenever row 1 does. A format without a converter
  // fails in the first EncodeRow before anything is written.
  const std::span<uint8_t> second = RowOf(picture, props, 1);
  return !second.empty() && EncodeRow(pairs.field1, props.fourcc, second) &&
         EncodeRow(pairs.field2, props.fourcc, RowOf(picture, props, 0));
}

}  // namespace zd
