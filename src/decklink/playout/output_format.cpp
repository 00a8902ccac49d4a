/*
 * Turns a wish for picture and sound into a format that the card accepts. PreferredFormat makes
 * the first proposal, with ComputeOutputGeometry finding a standard format for a picture that has
 * none. NegotiateVideo and NegotiateAudio try the proposal on the card, and after each refusal a
 * SettleForLess overload changes one thing in it. The proposal is edited in place, so it ends up
 * as what the card was enabled with. The two support queries enable nothing.
 */
#include "decklink/playout/output_format.h"

#include "decklink/common/card_queries.h"
#include "decklink/common/format_maps.h"
#include "foundation/text.h"
#include "foundation/video_props.h"
#include "media/video/results.h"

#include <algorithm>
#include <cmath>

namespace zd::decklink::playout {
namespace {

constexpr uint32_t kStackedStereo = kStereoTopBottom | kStereoFullSize;
constexpr uint32_t kSideBySideStereo = kStereoSideBySide | kStereoFullSize;

constexpr std::wstring_view kCardWithoutVanc = L"DeckLink Quad 2";
constexpr std::wstring_view kCardsWithoutSdVitc[] = {kCardWithoutVanc, L"DeckLink 4K Extreme 12G",
                                                     L"Decklink Duo 2"};

// In the order of sacrifice: dual-stream 3D goes first and VITC last.
constexpr uint32_t kFlagsToGiveUp[] = {kOutputDualStream3D, kOutputRp188, kOutputVanc, kOutputVitc};
// Each 2K film mode gives way to 1080p at the same rate.
constexpr std::pair<DisplayMode, DisplayMode> kLesserModes[] = {
    {DisplayMode::Film2k2398, DisplayMode::Hd1080p2398},
    {DisplayMode::Film2k24, DisplayMode::Hd1080p24},
    {DisplayMode::Film2k25, DisplayMode::Hd1080p25},
};

constexpr int32_t kNarrowBits = 16;
constexpr int32_t kWideBits = 32;
constexpr int32_t kStereoChannels = 2;
constexpr int32_t kChannelGroup = 8;

PixelFormat PreferredPixels(const OutputWish& wish) {
  // Keying needs an alpha channel, so it outweighs the wish for ten bits.
  if (wish.keying != Keying::Disabled) return PixelFormat::Bgra8;
  if (wish.tenBit && wish.video.fourcc != kARGB32) return PixelFormat::Yuv10;
  return PixelFormatFromFourcc(wish.video.fourcc ? wish.video.fourcc : kUYVY);
}

uint32_t AncillaryFlags(const VideoProps& video, std::wstring_view cardName) {
  const auto isThisCard = [&](std::wstring_view name) { return EqualsNoCase(name, cardName); };
  const bool lacksVitc = IsSDSize(video) && std::ranges::any_of(kCardsWithoutSdVitc, isThisCard);
  return kOutputRp188 | (lacksVitc ? 0 : kOutputVitc) |
         (isThisCard(kCardWithoutVanc) ? 0 : kOutputVanc);
}

struct Candidates {
  uint32_t match = eMVF_Custom;
  uint32_t atOtherRate = eMVF_Custom;
};

// The first formats that have room for the picture and are scanned like it.
Candidates FindRoomyFormats(const VideoProps& props) {
  constexpr double kSameRate = 0.01;
  Candidates found;
  for (uint32_t format = eMVF_NTSC; format < eMVF_Disabled && !found.match; ++format) {
    const VideoFormatRow& row = FormatRow(format);
    // The rows may also fill the format's blanking lines. Of the scan, only progressive or not is
    // compared, not the field order.
    if (props.width > row.width || PropsRows(props) > row.height + row.blankingLines ||
        (FormatScanSign(props) == 0) != (row.scan == Scan::Progressive)) {
      continue;
    }
    const double difference = std::abs(props.rate - FormatFrameRate(format));
    // A picture without a rate takes the first format with room. The tolerance keeps 29.97 and 30
    // apart, which differ by 0.03.
    if (props.rate == 0 || difference < kSameRate) {
      // Formats at twice the rate or more are left out: for 25 frames a second, one at 30 will do
      // but one at 50 will not.
      found.match = format;
    } else if (!found.atOtherRate && difference < props.rate) {
      found.atOtherRate = format;
    }
  }
  return found;
}

uint32_t StereoGeometry(const VideoProps& eye, uint32_t packing) {
  // The packing is added only to a plain format; no format, or one that is already packed, passes
  // unchanged.
  const uint32_t format = ComputeOutputGeometry(eye);
  return format == eMVF_Custom || (format & kStereoPackingMask) ? format : format | packing;
}

bool Supports(IDeckLinkOutput& output, DisplayMode mode, PixelFormat pixels, uint32_t flags) {
  auto support = ModeSupport::No;
  return output.DoesSupportVideoMode(mode, pixels, flags, &support) == S_OK &&
         support == ModeSupport::Yes;
}

bool TryEnableVideo(IDeckLinkOutput& output, OutputFormat& format) {
  for (const PixelFormat pixels : {format.pixels, PixelFormat::Yuv8}) {
    if (pixels == PixelFormat::None || !Supports(output, format.mode, pixels, format.flags)) {
      continue;
    }
    // Enabling does not depend on the pixel format, so after a failure here the other one is not
    // tried.
    if (FAILED(output.EnableVideoOutput(format.mode, format.flags))) return false;
    format.pixels = pixels;
    return true;
  }
  return false;
}

// Takes one step for each call, flags before the mode, and nothing given up comes back. 2K at 24
// with RP 188, VANC and VITC loses these three in turn, then becomes 1080p24 without flags; after
// that nothing is left.
bool SettleForLess(OutputFormat& format) {
  for (const uint32_t flag : kFlagsToGiveUp) {
    if (!(format.flags & flag)) continue;
    format.flags &= ~flag;
    return true;
  }
  for (const auto& [mode, lesser] : kLesserModes) {
    if (format.mode != mode) continue;
    format.mode = lesser;
    return true;
  }
  return false;
}

// Bits go first, then channels: 16 channels of 32 bits become 16 of 16 bits, then 8, then 2. An
// uneven count is first rounded up to a multiple of 8, so 6 goes to 8 and then to 2.
bool SettleForLess(AudioProps& audio) {
  if (audio.bits == kWideBits) {
    audio.bits = kNarrowBits;
  } else if (audio.channels <= kStereoChannels) {
    return false;
  } else if (const int32_t odd = audio.channels % kChannelGroup) {
    audio.channels += kChannelGroup - odd;
  } else {
    audio.channels = audio.channels == kChannelGroup ? kStereoChannels : kChannelGroup;
  }
  return true;
}

}  // namespace

VideoProps OutputFormat::Picture() const {
  const uint32_t format = FormatFromDisplayMode(mode);
  VideoProps props = VideoPropsFromFormat(format | (IsStereo() ? kStackedStereo : 0),
                                          FourccFromPixelFormat(pixels, FormatRow(format).width));
  // The display mode does not tell the aspect, so this flag from PreferredFormat restores it.
  if (wideSd) {
    props.aspectX = 16;
    props.aspectY = 9;
  }
  return props;
}

OutputFormat PreferredFormat(const OutputWish& wish, std::wstring_view cardName) {
  OutputFormat preferred;
  if (wish.audioChannels > 0) {
    // A wish for 24 bits becomes 32, since negotiation knows only 16 and 32.
    preferred.audio = {.channels = wish.audioChannels,
                       .rate = kAudioRate,
                       .bits = wish.audioBits > kNarrowBits ? kWideBits : kNarrowBits};
  }
  // The mode stays Unknown here, so HasVideo is false and NegotiateVideo has nothing to do: the
  // output is for sound alone.
  if (!IsPropsValid(wish.video, Validity::Complete)) return preferred;

  const uint32_t format = wish.video.format ? wish.video.format : ComputeOutputGeometry(wish.video);
  // A format without an index falls back to NTSC, so that a valid picture always gets a mode to
  // try.
  preferred.mode = DisplayModeFromFormat(FormatIndex(format) ? format : eMVF_NTSC);
  preferred.pixels = PreferredPixels(wish);
  preferred.flags =
      AncillaryFlags(wish.video, cardName) | (IsDualStream3D(format) ? kOutputDualStream3D : 0);
  preferred.wideSd = format == eMVF_NTSC_16x9 || format == eMVF_PAL_16x9;
  return preferred;
}

uint32_t ComputeOutputGeometry(const VideoProps& props) {
  constexpr FrameSize kStacked720 = {1280, 1440};
  constexpr FrameSize kLargestOneEye = {2560, 1440};

  if (!IsPropsValid(props, Validity::Complete)) return eMVF_Custom;
  if (const uint32_t guessed = PropsGuessFormat(props)) return guessed;

  VideoProps halfWide = props;
  halfWide.width /= 2;
  VideoProps halfHigh = props;
  halfHigh.height /= 2;
  if (FrameSize{props.width, PropsRows(props)} == kStacked720) {
    return StereoGeometry(halfHigh, kSideBySideStereo);
  }

  const Candidates found = FindRoomyFormats(props);
  if (found.match) return found.match;
  // Reached when no format of the same rate has room. A picture 5,120 wide is then taken as two
  // eyes of 2,560, and the search starts again for one eye.
  if (props.width > kLargestOneEye.width) return StereoGeometry(halfWide, kSideBySideStereo);
  if (PropsRows(props) > kLargestOneEye.height) return StereoGeometry(halfHigh, kStackedStereo);
  // The last resort is a format with room at another rate, or eMVF_Custom if there was none.
  return found.atOtherRate;
}

bool IsOutputModeSupported(IDeckLinkOutput* output, const VideoProps& props) {
  const DisplayMode mode = DisplayModeFromFormat(Completed(props).format);
  // Asks for 8-bit YUV without flags, the pixels that TryEnableVideo falls back to, so a yes does
  // not promise the preferred pixels or flags.
  return output && mode != DisplayMode::None && Supports(*output, mode, PixelFormat::Yuv8, 0);
}

bool IsAudioSupported(IDeckLinkOutput* output, const AudioProps& props) {
  // A negative channel count or untouched props ask for nothing, so they pass even without an
  // output.
  if (props.channels < 0 || props == AudioProps{}) return true;
  return props.rate == kAudioRate && (props.bits == kNarrowBits || props.bits == kWideBits) &&
         props.channels % 2 == 0 && props.channels <= MaxAudioChannels(output);
}

HRESULT NegotiateVideo(IDeckLinkOutput& output, OutputFormat& format) {
  // Ends because each round either enables the output or gives something up, and SettleForLess
  // returns false once it cannot.
  while (format.HasVideo() && !TryEnableVideo(output, format)) {
    RETURN_HR_IF(kErrorUnusableFrame, !SettleForLess(format));
  }
  return S_OK;
}

HRESULT NegotiateAudio(IDeckLinkOutput& output, AudioProps& audio) {
  // Without channels nothing is enabled and the result is still S_OK.
  while (audio.channels > 0 &&
         FAILED(output.EnableAudioOutput(kAudioRate, audio.bits, audio.channels,
                                         AudioStream::Continuous))) {
    RETURN_HR_IF(kErrorUnusableFrame, !SettleForLess(audio));
  }
  return S_OK;
}

}  // namespace zd::decklink::playout
