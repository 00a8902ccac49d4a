/*
 * Turns partly filled video descriptions into complete ones and compares or merges them.
 * CompleteVideoProps is the centre: it either guesses a format from size and rate, or expands a
 * given format from the table and lays the caller's fields over it, then evens out the geometry.
 * Guessing tries the SD rasters or the families of larger sizes first and stereo layouts last.
 * VideoPropsEqual compares completed copies, so a bare format value and its written-out fields can
 * match. The sign of a height tells the row order, so row counts are taken through PropsRows.
 */
#include "foundation/video_props.h"

#include <algorithm>
#include <cmath>

namespace zd {
namespace {

constexpr int32_t kSdWidth = 720;
constexpr int32_t kPalRows = 576;
constexpr int32_t kNtscRows = 486;
constexpr int32_t kNtscDigitalRows = 480;
constexpr int32_t kSdBlankingAllowance = 39;
// Lies between 4:3, about 1.33, and 16:9, about 1.78.
constexpr double kWidescreenThreshold = 1.4;

// The order of each list decides between formats of one rate when the props give no scan.
constexpr uint32_t kHd720[] = {eMVF_HD720_5994p, eMVF_HD720_60p, eMVF_HD720_50p};
// At 25 frames per second without a scan this list gives 50i, which stands before 25p; kUhd gives
// 25p, as its progressive formats come first.
constexpr uint32_t kHd1080[] = {eMVF_HD1080_2398p, eMVF_HD1080_24p,   eMVF_HD1080_50i,
                                eMVF_HD1080_25p,   eMVF_HD1080_5994i, eMVF_HD1080_2997p,
                                eMVF_HD1080_60i,   eMVF_HD1080_30p,   eMVF_HD1080_50p,
                                eMVF_HD1080_5994p, eMVF_HD1080_60p};
constexpr uint32_t kDci2K[] = {eMVF_2K_DCI_2398p, eMVF_2K_DCI_24p,   eMVF_2K_DCI_25p,
                               eMVF_2K_DCI_50p,   eMVF_2K_DCI_5994p, eMVF_2K_DCI_60p};
constexpr uint32_t kFilm2K[] = {eMVF_2K_2398p, eMVF_2K_24p, eMVF_2K_25p};
constexpr uint32_t kUhd[] = {eMVF_4K_UHD_2398p, eMVF_4K_UHD_24p, eMVF_4K_UHD_25p,
                             eMVF_4K_UHD_2997p, eMVF_4K_UHD_30p, eMVF_4K_UHD_50i,
                             eMVF_4K_UHD_5994i, eMVF_4K_UHD_60i, eMVF_4K_UHD_50p,
                             eMVF_4K_UHD_5994p, eMVF_4K_UHD_60p};
constexpr uint32_t kDci4K[] = {eMVF_4K_DCI_2398p, eMVF_4K_DCI_24p,   eMVF_4K_DCI_25p,
                               eMVF_4K_DCI_50p,   eMVF_4K_DCI_5994p, eMVF_4K_DCI_60p};
// All members of a family must share one size and one count of blanking lines, because
// GuessFromFamilies reads both from the first member only.
constexpr std::span<const uint32_t> kFamilies[] = {kHd720, kHd1080, kDci2K, kFilm2K, kUhd, kDci4K};

// The tolerance accepts a rounded 23.98 for 24000/1001 yet keeps that rate apart from 24, which is
// about 0.024 away.
bool IsSameRate(double a, double b) { return std::abs(a - b) < 0.01; }

bool HasAspect(const VideoProps& props) { return props.aspectX != 0 && props.aspectY != 0; }

bool HasSize(const VideoProps& props) { return props.width > 0 && props.height != 0; }

int32_t WithSignOf(int32_t sign, int32_t rows) { return sign < 0 ? -rows : rows; }

uint32_t GuessSdFormat(const VideoProps& props, Blanking blanking) {
  const int32_t rows = PropsRows(props);
  const int32_t allowance = blanking == Blanking::With ? kSdBlankingAllowance : 0;
  const bool wide = PropsAspectRatio(props) > kWidescreenThreshold;
  const auto runsAs = [&](uint32_t format) {
    return IsSameRate(props.rate, FormatFrameRate(format));
  };

  if (rows >= kPalRows && rows <= kPalRows + allowance && runsAs(eMVF_PAL)) {
    return wide ? eMVF_PAL_16x9 : eMVF_PAL;
  }
  // The range starts at the 480 digital rows and ends at 486, or at 486 + 39 = 525 with blanking.
  if (rows >= kNtscDigitalRows && rows <= kNtscRows + allowance) {
    if (runsAs(eMVF_NTSC)) return wide ? eMVF_NTSC_16x9 : eMVF_NTSC;
    if (runsAs(eMVF_NTSC_2398p)) return eMVF_NTSC_2398p;
  }
  return eMVF_Custom;
}

uint32_t GuessFromFamilies(const VideoProps& props, Blanking blanking) {
  for (const std::span<const uint32_t> family : kFamilies) {
    const VideoFormatRow& row = FormatRow(family.front());
    const int32_t extraRows = PropsRows(props) - row.height;
    const int32_t allowance = blanking == Blanking::With ? row.blankingLines : 0;
    // With blanking, 1920 wide accepts 1080 to 1125 rows; without it, exactly 1080.
    if (props.width != row.width || extraRows < 0 || extraRows > allowance) continue;

    // The size has settled the family, so a rate it does not contain gives eMVF_Custom and no
    // other family is tried.
    const uint32_t format = FormatFromProps(props, family);
    const bool keepsPacking = format != eMVF_Custom && row.formatClass == FormatClass::HD;
    return keepsPacking ? format | (props.formatFlags & kStereoPackingMask) : format;
  }
  return eMVF_Custom;
}

uint32_t GuessStereoFormat(const VideoProps& props) {
  VideoProps eye = props;
  // With the flags cleared, a packing flag in the guess for one eye can only come from a second
  // split, which the last line of this function rejects.
  eye.formatFlags = 0;
  uint32_t packing = 0;
  // Two pictures of at least 720 rows on top of each other: 1920x2160 is tried as 1920x1080. The
  // signed height is tested, so negative heights never take this branch.
  if (props.height >= 1440 && props.width <= 2048) {
    eye.height /= 2;
    packing = kStereoTopBottom | kStereoFullSize;
  } else if (props.width >= 2560 && PropsRows(props) <= 1080 &&
             props.rowBytes < 2 * int64_t{PropsRowBytes(props)}) {
    eye.width /= 2;
    packing = kStereoSideBySide;
  } else {
    return eMVF_Custom;
  }
  // This can lead back into this function, but each round halves a dimension, so it ends. The
  // default argument allows blanking lines whatever the outer caller asked for.
  const uint32_t format = PropsGuessFormat(eye);
  return format == eMVF_Custom || (format & kStereoPackingMask) ? eMVF_Custom : format | packing;
}

// Whatever the props give stays.
void OverlayGivenFields(VideoProps& standard, const VideoProps& given) {
  if (given.rate != 0 && given.width != 0 && given.height != 0) {
    // May turn the format into eMVF_Custom when the given size and rate fit no standard.
    standard.format = PropsGuessFormat(given);
  }
  if (HasAspect(given)) {
    standard.aspectX = given.aspectX;
    standard.aspectY = given.aspectY;
  }
  // A height of 1 or -1 only chooses the row order.
  if (given.height != 0) {
    standard.height =
        PropsRows(given) > 1 ? given.height : WithSignOf(given.height, PropsRows(standard));
  }
  if (given.width != 0) {
    standard.width = given.width;
    standard.rowBytes = RowBytes(standard.fourcc, given.width);
  }
  // Has to follow the width step, which recalculates the row size; a row size that was given wins.
  if (given.rowBytes != 0) standard.rowBytes = given.rowBytes;
  if (given.scan != Scan::Auto) standard.scan = given.scan;
}

// Only a height that the format's raster can have stays.
void OverlayRasterHeight(VideoProps& standard, const VideoProps& given) {
  if (given.height == 0) return;
  const VideoFormatRow& row = FormatRow(standard.format);
  const int32_t extraRows = PropsRows(given) - PropsRows(standard);
  // For a 1080-row format 1080 to 1125 rows fit, while 1200 falls back to 1080. The NTSC formats
  // also accept 480, which is below their 486 rows.
  const bool fits = (extraRows >= 0 && extraRows <= row.blankingLines) ||
                    (row.height == kNtscRows && PropsRows(given) == kNtscDigitalRows);
  standard.height = fits ? given.height : WithSignOf(given.height, PropsRows(standard));
}

void ChooseMissingScanAndCode(VideoProps& props) {
  // The 576 PAL rows plus their 49 blanking lines.
  constexpr int32_t kTallestSdRaster = 625;
  if (props.scan < Scan::TopFirst || props.scan > Scan::Progressive) props.scan = Scan::Progressive;
  if (props.fourcc == 0) props.fourcc = PropsRows(props) > kTallestSdRaster ? kHDYC : kUYVY;
}

void NormaliseGeometry(VideoProps& props) {
  if (!IsRGB(props.fourcc)) {
    // Clearing the lowest bit rounds down to an even width, 1921 to 1920. Only RGB may keep a
    // negative height.
    props.width &= ~1;
    props.height = PropsRows(props);
  }
  // Interlaced pictures get an even number of rows so that both fields are equally tall; the sign
  // stays.
  if (FormatScanSign(props) != 0) props.height = WithSignOf(props.height, PropsRows(props) & ~1);
  // Comes last because the least row size depends on the final width. A larger row size is kept as
  // padding.
  props.rowBytes = std::max(props.rowBytes, PropsRowBytes(props));
}

bool AspectsConflict(const VideoProps& a, const VideoProps& b) {
  const auto binds = [](const VideoProps& props) {
    // A missing aspect or Stretch mode agrees with every other aspect.
    return HasAspect(props) && props.aspectMode != AspectMode::Stretch;
  };
  return binds(a) && binds(b) && (a.aspectX != b.aspectX || a.aspectY != b.aspectY);
}

bool AreFullyEqual(const VideoProps& a, const VideoProps& b) {
  if (a.fourcc != b.fourcc || a.width != b.width || a.height != b.height || a.scan != b.scan ||
      AspectsConflict(a, b)) {
    return false;
  }
  // One standard format on both sides settles rate, flags and aspect mode. eMVF_Custom says
  // nothing about the picture, so there these are compared one by one.
  if (a.format != eMVF_Custom && a.format == b.format) return true;
  return IsSameRate(a.rate, b.rate) && a.formatFlags == b.formatFlags &&
         a.aspectMode == b.aspectMode;
}

}  // namespace

VideoProps VideoPropsFromFormat(uint32_t format, FourCC code) {
  if (format == eMVF_Custom) return {};
  const VideoFormatRow& row = FormatRow(format);
  const FrameSize size = FormatFrameSize(format);
  // The code must be settled before the fields below, since the height's sign and the row size
  // depend on it.
  if (code == 0) code = row.formatClass == FormatClass::SD ? kUYVY : kHDYC;
  return {.format = format,
          .fourcc = code,
          .width = size.width,
          .height = IsRGB(code) ? -size.height : size.height,
          .rowBytes = RowBytes(code, size.width),
          .scan = row.scan,
          .aspectX = row.aspectX,
          .aspectY = row.aspectY,
          .rate = FormatFrameRate(format),
          .formatFlags = format & kFormatFlagsMask};
}

uint32_t FormatFromProps(const VideoProps& props, std::span<const uint32_t> candidates) {
  const auto found = std::ranges::find_if(candidates, [&](uint32_t format) {
    return IsSameRate(props.rate, FormatFrameRate(format)) &&
           (props.scan == Scan::Auto || props.scan == FormatRow(format).scan);
  });
  return found == candidates.end() ? eMVF_Custom : *found;
}

uint32_t PropsGuessFormat(const VideoProps& props, Blanking blanking) {
  const uint32_t format =
      props.width == kSdWidth ? GuessSdFormat(props, blanking) : GuessFromFamilies(props, blanking);
  // Stereo comes last, so a picture that fits a standard format is not split into two eyes.
  return format != eMVF_Custom ? format : GuessStereoFormat(props);
}

uint32_t CompleteVideoProps(VideoProps& props, Blanking blanking) {
  if (props.format == eMVF_Disabled) return eMVF_Disabled;
  // An aspect with one half missing counts as none, so the overlays do not pass it on.
  if (!HasAspect(props)) props.aspectX = props.aspectY = 0;

  if (props.format == eMVF_Custom) {
    props.format = PropsGuessFormat(props, blanking);
  } else {
    VideoProps standard = VideoPropsFromFormat(props.format, props.fourcc);
    // A rate of 0 means that the index has no standard behind it. The props then stay as they
    // came, except for a cleared aspect.
    if (standard.rate == 0) return eMVF_Custom;
    // The table knows no aspect mode, so it must be carried over before the props are replaced.
    standard.aspectMode = props.aspectMode;
    (blanking == Blanking::With ? OverlayRasterHeight : OverlayGivenFields)(standard, props);
    props = standard;
  }

  // A guessed format may bring packing flags that the props did not have, so the separate flags
  // field is brought into line.
  if (props.format & kStereoPackingMask) props.formatFlags = props.format & kFormatFlagsMask;
  // Must run before NormaliseGeometry, which uses the code for the width and row order and the
  // scan for even rows.
  if (blanking == Blanking::With && HasSize(props)) ChooseMissingScanAndCode(props);
  NormaliseGeometry(props);
  return props.format;
}

bool VideoPropsEqual(const VideoProps& a, const VideoProps& b, Likeness level) {
  const VideoProps first = Completed(a);
  const VideoProps second = Completed(b);
  if (level == Likeness::Full) return AreFullyEqual(first, second);
  // The levels after Full build on each other, so Layout also requires equal codes. They ignore
  // the row order, while Full compares signed heights.
  if (level >= Likeness::SizeAndCode && first.fourcc != second.fourcc) return false;
  if (level >= Likeness::Layout && first.rowBytes != second.rowBytes) return false;
  return first.width == second.width && PropsRows(first) == PropsRows(second);
}

VideoProps MergeVideoProps(const VideoProps& props, const VideoProps& defaults) {
  constexpr int32_t kShortestHdPicture = 720;

  VideoProps merged = props;
  if (merged.fourcc == 0) merged.fourcc = defaults.fourcc;
  if (merged.aspectMode == AspectMode::Auto) merged.aspectMode = defaults.aspectMode;
  if (merged.scan == Scan::Auto) merged.scan = defaults.scan;
  // Width and height are replaced as a pair: 1920x0 with defaults of 1280x720 gives 1280x720. The
  // row size is recalculated with them, which needs the code merged above.
  if (merged.width == 0 || merged.height == 0) {
    merged.width = defaults.width;
    merged.height = defaults.height;
    merged.rowBytes = RowBytes(merged.fourcc, merged.width);
  }
  if (!HasAspect(merged)) {
    merged.aspectX = defaults.aspectX;
    merged.aspectY = defaults.aspectY;
  }
  if (merged.rate <= 0) merged.rate = defaults.rate;

  // Reached without a code only if the defaults had none either; the row count then picks one.
  if (merged.fourcc == 0 && HasSize(merged)) {
    merged.fourcc = PropsRows(merged) < kShortestHdPicture ? kUYVY : kHDYC;
  }
  if (merged.rowBytes == 0) merged.rowBytes = PropsRowBytes(merged);
  if (!IsRGB(merged.fourcc)) merged.width &= ~1;
  return merged;
}

bool IsPropsValid(const VideoProps& props, Validity validity) {
  if (validity == Validity::AnythingSet) {
    return props.rate > 0 || props.fourcc != 0 || (props.aspectX > 0 && props.aspectY > 0) ||
           HasSize(props) || props.scan != Scan::Auto;
  }
  // Needs its own test, because eMVF_Disabled is above 0 and would pass the next one.
  if (props.format == eMVF_Disabled) return false;
  // A standard format is enough by itself; eMVF_Custom needs size, row size and code.
  return static_cast<int32_t>(props.format) > 0 ||
         (HasSize(props) && props.rowBytes != 0 && props.fourcc != 0);
}

int FormatScanSign(const VideoProps& props) {
  // The scan in the props takes precedence over the one in the format's row.
  const Scan scan = props.scan != Scan::Auto ? props.scan : FormatRow(props.format).scan;
  return scan == Scan::TopFirst ? 1 : scan == Scan::BottomFirst ? -1 : 0;
}

double PropsAspectRatio(const VideoProps& props) {
  if (props.aspectX > 0 && props.aspectY > 0) {
    return static_cast<double>(props.aspectX) / props.aspectY;
  }
  // Without an aspect the pixels count as square. A height of 0 gives 16:9 and avoids a division
  // by zero.
  return props.height == 0 ? 16.0 / 9 : static_cast<double>(props.width) / PropsRows(props);
}

bool IsSDSize(const VideoProps& props) {
  const int32_t rows = PropsRows(props);
  // Heights that include blanking lines do not count: 720x525 is not an SD size here.
  return props.width == kSdWidth &&
         (rows == kPalRows || rows == kNtscRows || rows == kNtscDigitalRows);
}

}  // namespace zd
