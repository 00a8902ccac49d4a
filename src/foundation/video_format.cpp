/*
 * Keeps one constant row per format index, from Custom at 0 to Disabled at the end, and answers
 * questions about rate and frame size from it. A format value carries an index together with flag
 * bits, and the index alone selects the row. The rate and size functions both go through
 * FormatRow, so an index beyond the table leads them to an empty row instead of past the array.
 * The position of a row is its key: a new format needs its row at the same place as its
 * enumerator.
 */
#include "foundation/video_format.h"

namespace zd {
namespace {

using enum Scan;
using enum FormatClass;

// clang-format off
constexpr VideoFormatRow kRows[] = {
    {L"Custom", L"eMVF_Custom", 0, 1, Auto, 0, 0, 0, 0, None, 0},
    {L"NTSC", L"eMVF_NTSC", 30000, 1001, BottomFirst, 720, 486, 4, 3, SD, 39},
    {L"NTSC-23p", L"eMVF_NTSC_2398p", 24000, 1001, Progressive, 720, 486, 4, 3, SD, 39},
    {L"NTSC-16x9", L"eMVF_NTSC_16x9", 30000, 1001, BottomFirst, 720, 486, 16, 9, SD, 39},
    {L"PAL", L"eMVF_PAL", 25, 1, TopFirst, 720, 576, 4, 3, SD, 49},
    {L"PAL-16x9", L"eMVF_PAL_16x9", 25, 1, TopFirst, 720, 576, 16, 9, SD, 49},
    {L"HD720-50p", L"eMVF_HD720_50p", 50, 1, Progressive, 1280, 720, 16, 9, HD, 30},
    {L"HD720-59p", L"eMVF_HD720_5994p", 60000, 1001, Progressive, 1280, 720, 16, 9, HD, 30},
    {L"HD720-60p", L"eMVF_HD720_60p", 60, 1, Progressive, 1280, 720, 16, 9, HD, 30},
    {L"HD1080-23p", L"eMVF_HD1080_2398p", 24000, 1001, Progressive, 1920, 1080, 16, 9, HD, 45},
    {L"HD1080-24p", L"eMVF_HD1080_24p", 24, 1, Progressive, 1920, 1080, 16, 9, HD, 45},
    {L"HD1080-25p", L"eMVF_HD1080_25p", 25, 1, Progressive, 1920, 1080, 16, 9, HD, 45},
    {L"HD1080-29p", L"eMVF_HD1080_2997p", 30000, 1001, Progressive, 1920, 1080, 16, 9, HD, 45},
    {L"HD1080-30p", L"eMVF_HD1080_30p", 30, 1, Progressive, 1920, 1080, 16, 9, HD, 45},
    {L"HD1080-50i", L"eMVF_HD1080_50i", 25, 1, TopFirst, 1920, 1080, 16, 9, HD, 45},
    {L"HD1080-59i", L"eMVF_HD1080_5994i", 30000, 1001, TopFirst, 1920, 1080, 16, 9, HD, 45},
    {L"HD1080-60i", L"eMVF_HD1080_60i", 30, 1, TopFirst, 1920, 1080, 16, 9, HD, 45},
    {L"HD1080-50p", L"eMVF_HD1080_50p", 50, 1, Progressive, 1920, 1080, 16, 9, HD, 45},
    {L"HD1080-59p", L"eMVF_HD1080_5994p", 60000, 1001, Progressive, 1920, 1080, 16, 9, HD, 45},
    {L"HD1080-60p", L"eMVF_HD1080_60p", 60, 1, Progressive, 1920, 1080, 16, 9, HD, 45},
    {L"2K-DCI-23p", L"eMVF_2K_DCI_2398p", 24000, 1001, Progressive, 2048, 1080, 256, 135, TwoK, 0},
    {L"2K-DCI-24p", L"eMVF_2K_DCI_24p", 24, 1, Progressive, 2048, 1080, 256, 135, TwoK, 0},
    {L"2K-DCI-25p", L"eMVF_2K_DCI_25p", 25, 1, Progressive, 2048, 1080, 256, 135, TwoK, 0},
    {L"2K-DCI-50p", L"eMVF_2K_DCI_50p", 50, 1, Progressive, 2048, 1080, 256, 135, TwoK, 0},
    {L"2K-DCI-59p", L"eMVF_2K_DCI_5994p", 60000, 1001, Progressive, 2048, 1080, 256, 135, TwoK, 0},
    {L"2K-DCI-60p", L"eMVF_2K_DCI_60p", 60, 1, Progressive, 2048, 1080, 256, 135, TwoK, 0},
    {L"2K-23p", L"eMVF_2K_2398p", 24000, 1001, Progressive, 2048, 1556, 239, 100, TwoK, 0},
    {L"2K-24p", L"eMVF_2K_24p", 24, 1, Progressive, 2048, 1556, 239, 100, TwoK, 0},
    {L"2K-25p", L"eMVF_2K_25p", 25, 1, Progressive, 2048, 1556, 239, 100, TwoK, 0},
    {L"4K-UHD-50i", L"eMVF_4K_UHD_50i", 25, 1, TopFirst, 3840, 2160, 16, 9, FourK, 0},
    {L"4K-UHD-59i", L"eMVF_4K_UHD_5994i", 30000, 1001, TopFirst, 3840, 2160, 16, 9, FourK, 0},
    {L"4K-UHD-60i", L"eMVF_4K_UHD_60i", 30, 1, TopFirst, 3840, 2160, 16, 9, FourK, 0},
    {L"4K-UHD-23p", L"eMVF_4K_UHD_2398p", 24000, 1001, Progressive, 3840, 2160, 16, 9, FourK, 0},
    {L"4K-UHD-24p", L"eMVF_4K_UHD_24p", 24, 1, Progressive, 3840, 2160, 16, 9, FourK, 0},
    {L"4K-UHD-25p", L"eMVF_4K_UHD_25p", 25, 1, Progressive, 3840, 2160, 16, 9, FourK, 0},
    {L"4K-UHD-29p", L"eMVF_4K_UHD_2997p", 30000, 1001, Progressive, 3840, 2160, 16, 9, FourK, 0},
    {L"4K-UHD-30p", L"eMVF_4K_UHD_30p", 30, 1, Progressive, 3840, 2160, 16, 9, FourK, 0},
    {L"4K-DCI-23p", L"eMVF_4K_DCI_2398p", 24000, 1001, Progressive, 4096, 2160, 256, 135, FourK, 0},
    {L"4K-DCI-24p", L"eMVF_4K_DCI_24p", 24, 1, Progressive, 4096, 2160, 256, 135, FourK, 0},
    {L"4K-DCI-25p", L"eMVF_4K_DCI_25p", 25, 1, Progressive, 4096, 2160, 256, 135, FourK, 0},
    {L"4K-UHD-50p", L"eMVF_4K_UHD_50p", 50, 1, Progressive, 3840, 2160, 16, 9, FourKHighRate, 0},
    {L"4K-UHD-59p", L"eMVF_4K_UHD_5994p", 60000, 1001, Progressive, 3840, 2160, 16, 9, FourKHighRate, 0},
    {L"4K-UHD-60p", L"eMVF_4K_UHD_60p", 60, 1, Progressive, 3840, 2160, 16, 9, FourKHighRate, 0},
    {L"4K-DCI-50p", L"eMVF_4K_DCI_50p", 50, 1, Progressive, 4096, 2160, 256, 135, FourKHighRate, 0},
    {L"4K-DCI-59p", L"eMVF_4K_DCI_5994p", 60000, 1001, Progressive, 4096, 2160, 256, 135, FourKHighRate, 0},
    {L"4K-DCI-60p", L"eMVF_4K_DCI_60p", 60, 1, Progressive, 4096, 2160, 256, 135, FourKHighRate, 0},
    {L"Disabled", L"eMVF_Disabled", 0, 1, Auto, 0, 0, 0, 0, None, 0},
};
// clang-format on

static_assert(std::size(kRows) == eMVF_Disabled + 1);

// Its default members give a rate of 0 over 1, no size and class None, so callers can divide by
// the denominator and need no test for a missing row. FormatRow hands out references to it, which
// static storage keeps valid.
constexpr VideoFormatRow kNoRow;

}  // namespace

// The assertion above catches a missing or extra row, but not two rows that changed places.
// Interlaced rows hold the frame rate, not the field rate: HD1080-50i has 25 over 1.
std::span<const VideoFormatRow> VideoFormatTable() { return kRows; }

const VideoFormatRow& FormatRow(uint32_t format) {
  // FormatIndex removes the flag bits first, so stereo variants share the row of their plain
  // format. The index is unsigned and needs only the upper check.
  return FormatIndex(format) < std::size(kRows) ? kRows[FormatIndex(format)] : kNoRow;
}

double FormatFrameRate(uint32_t format) {
  const VideoFormatRow& row = FormatRow(format);
  // The cast prevents an integer division: 30000 over 1001 must give about 29.97, not 29. Custom,
  // Disabled and the empty row give 0, which CompleteVideoProps takes as the sign that there is no
  // standard to apply.
  return static_cast<double>(row.rateNumerator) / row.rateDenominator;
}

FrameSize FormatFrameSize(uint32_t format) {
  const auto eyes = [&](uint32_t packing) {
    // An axis doubles only if the full-size flag and its packing flag are both set. A 1920x1080
    // format that is full-size and side by side gives 3840x1080; without the full-size flag both
    // eyes share the 1920x1080 frame.
    return (format & kStereoFullSize) && (format & packing) ? 2 : 1;
  };
  const VideoFormatRow& row = FormatRow(format);
  // The row holds the size of one eye, so each axis is multiplied separately and plain formats
  // come out unchanged.
  return {row.width * eyes(kStereoSideBySide), row.height * eyes(kStereoTopBottom)};
}

}  // namespace zd
