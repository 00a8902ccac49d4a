// What capture and playout ask of a card. Any of its interfaces will do, and null stands for a card
// that has nothing.
#pragma once

#include "interfaces/media_types.h"
#include "platform/com/com_ptr.h"
#include "platform/decklink/card.h"
#include "platform/decklink/output.h"

#include <optional>
#include <string>

namespace zd::decklink {

enum class CardUse { Capture, Playout };

// Both fall back on the interface of older drivers.
ComPtr<IDeckLinkConfiguration> QueryConfiguration(IUnknown* card);
ComPtr<IDeckLinkOutput> QueryOutput(IUnknown* card);

// Empty, or false, when the card does not say.
std::optional<int64_t> ReadAttribute(IUnknown* card, Attribute attribute);
bool HasFlag(IUnknown* card, Attribute attribute);

// 16 when the card does not say.
int32_t MaxAudioChannels(IUnknown* card);
// What a card captures for a wish: the fewest channels it takes that hold them all, or else as many
// as it takes; none on a card without sound.
int32_t CapturableChannels(IUnknown* card, int32_t wanted);

struct CardNames {
  std::wstring display;
  std::wstring model;
};

// Both "NULL" for an object that is not a card.
CardNames GetDeckLinkModelName(IUnknown* card);

// Whether the card cannot be had for this use now. The state, of kCaptureBusy and kPlaybackBusy, is
// only written for a card that can.
bool IsDeckLinkBusy(IUnknown* card, CardUse use, uint64_t* state = nullptr);

// Whether the card can capture such audio. It always can when audio is disabled.
bool IsAudioFormatSupported(IUnknown* card, const AudioProps& props);

}  // namespace zd::decklink
