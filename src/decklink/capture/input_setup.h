// Works out, from the client's formats and properties, what a card's input is enabled with.
#pragma once

#include "decklink/common/card_list.h"
#include "framework/format_impl.h"
#include "platform/decklink/codes.h"
#include "proptree/node.h"

namespace zd::decklink::capture {

// What the card has found on its input.
struct DetectedSignal {
  DisplayMode mode = DisplayMode::None;
  bool rgb = false;
};

struct InputSetup {
  DisplayMode mode = DisplayMode::None;
  PixelFormat pixels = PixelFormat::None;
  uint32_t flags = 0;
  AudioProps audio;  // No channels when no audio is captured.
  bool noCopy = false;

  bool HasAudio() const { return audio.channels > 0; }
};

struct InputRequest {
  const ListedCard& card;
  const XMLNodeImpl& settings;
  IMFormatImpl& formats;
  bool autoFormat = true;  // The client has chosen no input format.
  std::optional<DetectedSignal> detected;
};

InputSetup ChooseInputSetup(const InputRequest& request);

constexpr bool IsTenBit(FourCC code) { return code == kV210 || code == kR210; }

// Whether the client wants 10-bit pictures. The card may run in 10 bits for the VANC alone.
bool WantsTenBitVideo(const XMLNodeImpl& settings, IMFormatImpl& formats);

}  // namespace zd::decklink::capture
