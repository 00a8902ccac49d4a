// The format of an output: what is asked of the card for a frame, and what the card can do.
#pragma once

#include "decklink/common/choices.h"
#include "interfaces/media_types.h"
#include "platform/decklink/output.h"

namespace zd::decklink::playout {

struct OutputFormat {
  bool HasVideo() const { return mode != DisplayMode::Unknown; }
  bool IsStereo() const { return flags & kOutputDualStream3D; }
  // Of a card frame, top-down; in stereo one eye above the other.
  VideoProps Picture() const;

  DisplayMode mode = DisplayMode::Unknown;
  PixelFormat pixels = PixelFormat::Yuv8;
  uint32_t flags = 0;
  bool wideSd = false;
  AudioProps audio;  // Without channels when there is no sound.
};

struct OutputWish {
  VideoProps video;
  int32_t audioBits = 0;
  int32_t audioChannels = 16;
  Keying keying = Keying::Disabled;
  bool tenBit = false;
};

// What to try first on the card with that display name.
OutputFormat PreferredFormat(const OutputWish& wish, std::wstring_view cardName);

// The standard format to show a picture in that has none; eMVF_Custom when none will do.
uint32_t ComputeOutputGeometry(const VideoProps& props);

// The output may be null in both.
bool IsOutputModeSupported(IDeckLinkOutput* output, const VideoProps& props);
bool IsAudioSupported(IDeckLinkOutput* output, const AudioProps& props);

// Both give up one thing after another until the card agrees, and leave in the format what it
// agreed to. kErrorUnusableFrame when nothing is left to give up.
HRESULT NegotiateVideo(IDeckLinkOutput& output, OutputFormat& format);
HRESULT NegotiateAudio(IDeckLinkOutput& output, AudioProps& audio);

}  // namespace zd::decklink::playout
