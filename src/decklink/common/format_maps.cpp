#include "decklink/common/format_maps.h"

#include "foundation/video_format.h"

#include <algorithm>

namespace zd::decklink {
namespace {

constexpr int32_t kStandardDefinitionWidth = 720;

struct ModeRow {
  VideoFormatIndex format;
  DisplayMode mode;
};

// In either direction the first row that matches holds.
using enum DisplayMode;
constexpr ModeRow kModes[] = {
    {eMVF_NTSC, Ntsc},
    {eMVF_NTSC, NtscProgressive},
    {eMVF_NTSC_2398p, Ntsc2398},
    {eMVF_NTSC_16x9, Ntsc},
    {eMVF_PAL, Pal},
    {eMVF_PAL, PalProgressive},
    {eMVF_PAL_16x9, Pal},
    {eMVF_HD720_50p, Hd720p50},
    {eMVF_HD720_5994p, Hd720p5994},
    {eMVF_HD720_60p, Hd720p60},
    {eMVF_HD1080_2398p, Hd1080p2398},
    {eMVF_HD1080_24p, Hd1080p24},
    {eMVF_HD1080_25p, Hd1080p25},
    {eMVF_HD1080_2997p, Hd1080p2997},
    {eMVF_HD1080_30p, Hd1080p30},
    {eMVF_HD1080_50i, Hd1080i50},
    {eMVF_HD1080_5994i, Hd1080i5994},
    {eMVF_HD1080_60i, Hd1080i60},
    {eMVF_HD1080_50p, Hd1080p50},
    {eMVF_HD1080_5994p, Hd1080p5994},
    {eMVF_HD1080_60p, Hd1080p60},
    {eMVF_2K_DCI_2398p, Dci2k2398},
    {eMVF_2K_DCI_24p, Dci2k24},
    {eMVF_2K_DCI_25p, Dci2k25},
    {eMVF_2K_2398p, Film2k2398},
    {eMVF_2K_24p, Film2k24},
    {eMVF_2K_25p, Film2k25},
    {eMVF_4K_UHD_2398p, Uhd2398},
    {eMVF_4K_UHD_24p, Uhd24},
    {eMVF_4K_UHD_25p, Uhd25},
    {eMVF_4K_UHD_2997p, Uhd2997},
    {eMVF_4K_UHD_30p, Uhd30},
    {eMVF_4K_DCI_2398p, Dci4k2398},
    {eMVF_4K_DCI_24p, Dci4k24},
    {eMVF_4K_DCI_25p, Dci4k25},
    {eMVF_4K_UHD_50p, Uhd50},
    {eMVF_4K_UHD_5994p, Uhd5994},
    {eMVF_4K_UHD_60p, Uhd60},
};

}  // namespace

DisplayMode DisplayModeFromFormat(uint32_t format) {
  const auto* row = std::ranges::find(kModes, FormatIndex(format), &ModeRow::format);
  return row == std::end(kModes) ? DisplayMode::None : row->mode;
}

VideoFormatIndex FormatFromDisplayMode(DisplayMode mode) {
  const auto* row = std::ranges::find(kModes, mode, &ModeRow::mode);
  return row == std::end(kModes) ? eMVF_Custom : row->format;
}

PixelFormat PixelFormatFromFourcc(FourCC fourcc) {
  switch (fourcc) {
    case kUYVY:
    case kHDYC:
    case kYUY2: return PixelFormat::Yuv8;
    case kRGB32:
    case kARGB32: return PixelFormat::Bgra8;
    case kR210: return PixelFormat::Rgb10;
    case kV210: return PixelFormat::Yuv10;
    default: return PixelFormat::None;
  }
}

FourCC FourccFromPixelFormat(PixelFormat pixels, int32_t width) {
  switch (pixels) {
    case PixelFormat::Argb8:
    case PixelFormat::Bgra8: return kRGB32;
    case PixelFormat::Yuv8: return width > kStandardDefinitionWidth ? kHDYC : kUYVY;
    case PixelFormat::Rgb10: return kR210;
    case PixelFormat::Yuv10: return kV210;
    default: return 0;
  }
}

OlderAudioConnection AudioConnectionToFourcc(uint64_t connection) {
  switch (connection) {
    case kAudioAes: return OlderAudioConnection::Aes;
    case kAudioAnalog:
    case kAudioSecondAnalog:
    case kAudioThirdAnalog: return OlderAudioConnection::Analog;
    case kAudioXlr: return OlderAudioConnection::Xlr;
    case kAudioRca: return OlderAudioConnection::Rca;
    default: return OlderAudioConnection::Embedded;
  }
}

}  // namespace zd::decklink
