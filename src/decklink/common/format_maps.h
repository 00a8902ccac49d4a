// Between the module's formats and the card's.
#pragma once

#include "interfaces/media_types.h"
#include "platform/decklink/codes.h"

namespace zd::decklink {

// By the index of a format value; None when cards have no such mode.
DisplayMode DisplayModeFromFormat(uint32_t format);
// Whether a format value needs the card's dual-stream 3D.
constexpr bool IsDualStream3D(uint32_t format) { return (format & kStereoFullSize) != 0; }

// eMVF_Custom for an unknown mode. A standard-definition mode gives the 4:3 format.
VideoFormatIndex FormatFromDisplayMode(DisplayMode mode);

// The card format that holds such pictures; None when there is none.
PixelFormat PixelFormatFromFourcc(FourCC fourcc);
// 0 for an unknown format.
FourCC FourccFromPixelFormat(PixelFormat pixels, int32_t width);

OlderAudioConnection AudioConnectionToFourcc(uint64_t connection);

}  // namespace zd::decklink
