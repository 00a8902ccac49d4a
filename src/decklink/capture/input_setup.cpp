/*
 * Chooses the mode, pixel format, audio and flags with which a card's input is enabled.
 * ChooseInputSetup starts from the effective props of the client's formats and lets a helper
 * decide each part. A detected signal then replaces the mode, and it also steers the choice of
 * pixels. Where nothing usable was chosen, the result falls back to NTSC and 8-bit YUV.
 */
#include "decklink/capture/input_setup.h"

#include "decklink/capture/settings.h"
#include "decklink/common/card_queries.h"
#include "decklink/common/format_maps.h"
#include "foundation/video_props.h"

#include <algorithm>

namespace zd::decklink::capture {
namespace {

constexpr int32_t kDefaultChannels = 16;
// Models that deliver whole ancillary packets beside an 8-bit picture.
constexpr std::wstring_view kEightBitVancModels[] = {L"Quad 2", L"Duo 2", L"4K"};

bool Use10BitInput(const InputRequest& request) {
  const XMLNodeImpl& settings = request.settings;
  // Raw lines and 10-bit video need 10 bits on any model; packets and captions alone need them
  // only on models that are not in the list above.
  if (settings.Get(kCaptureVancLines) || WantsTenBitVideo(settings, request.formats)) return true;
  if (!settings.Get(kCapturePackets) && !settings.Get(kCaptureCaptions)) return false;
  return std::ranges::none_of(kEightBitVancModels, [&](std::wstring_view model) {
    // A match on part of the name: any card with "4K" in its name counts.
    return request.card.name.find(model) != std::wstring::npos;
  });
}

// A selected format or an override may leave the effective format without a mode of its own.
DisplayMode ChosenMode(const InputRequest& request, const VideoProps& effective) {
  const DisplayMode mode = DisplayModeFromFormat(effective.format);
  if (mode != DisplayMode::None) return mode;
  return DisplayModeFromFormat(request.formats.GetVideoPropsSlot(FormatListType::Input).format);
}

PixelFormat ChoosePixels(const InputRequest& request, const VideoProps& effective) {
  // Tested first, so an RGB signal is captured as 8-bit BGRA even when 10 bits are wanted.
  if (request.detected && request.detected->rgb) return PixelFormat::Bgra8;
  if (Use10BitInput(request)) return PixelFormat::Yuv10;
  // Once a signal is detected, the client's pixel format no longer counts.
  if (request.detected || !IsPropsValid(effective, Validity::Complete)) return PixelFormat::Yuv8;
  const PixelFormat pixels = PixelFormatFromFourcc(effective.fourcc);
  return pixels == PixelFormat::None ? PixelFormat::Yuv8 : pixels;
}

bool WantsDetection(const InputRequest& request, const VideoProps& effective, DisplayMode chosen) {
  if (!HasFlag(request.card.card.Get(), Attribute::FormatDetection)) return false;
  return request.autoFormat || chosen == DisplayMode::None ||
         !IsPropsValid(effective, Validity::Complete) || request.settings.Get(kAutodetectFormat);
}

// A client may select a format that the card cannot capture; the frames then say what it captured.
AudioProps ChooseAudio(IUnknown* card, const AudioProps& effective) {
  if (effective.channels < 0) return {};
  // Zero channels means that the client left the count open: a card with at most 8 then gets 8,
  // one with 64 gets 16.
  const int32_t wanted = effective.channels > 0
                             ? effective.channels
                             : std::min(kDefaultChannels, MaxAudioChannels(card));
  const int32_t channels = CapturableChannels(card, wanted);
  // The mask describes the client's own channel count. If 6 are wanted and 8 are captured, it is
  // dropped to 0. Any depth but 32 bits becomes 16.
  return {.channels = channels,
          .rate = kAudioRate,
          .bits = effective.bits == 32 ? 32 : 16,
          .channelMask = channels == effective.channels ? effective.channelMask : 0};
}

}  // namespace

InputSetup ChooseInputSetup(const InputRequest& request) {
  const AVProps effective = request.formats.EffectiveProps();
  const DisplayMode chosen = ChosenMode(request, effective.video);
  // Only the setup gets the NTSC fallback; chosen stays None, because WantsDetection tests for
  // that.
  InputSetup setup{.mode = chosen == DisplayMode::None ? DisplayMode::Ntsc : chosen,
                   .pixels = ChoosePixels(request, effective.video),
                   .audio = ChooseAudio(request.card.card.Get(), effective.audio),
                   .noCopy = request.settings.Get(kNoCopy)};

  if (WantsDetection(request, effective.video, chosen)) setup.flags |= kInputDetectFormat;
  if (request.detected) {
    setup.mode = request.detected->mode;
  } else if (IsDualStream3D(effective.video.format)) {
    setup.flags |= kInputDualStream3D;
  }
  return setup;
}

bool WantsTenBitVideo(const XMLNodeImpl& settings, IMFormatImpl& formats) {
  return settings.Get(kTenBit) ||
         IsTenBit(formats.GetVideoPropsSlot(FormatListType::Selected).fourcc);
}

}  // namespace zd::decklink::capture
