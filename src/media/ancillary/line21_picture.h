// Line-21 captions in the top rows of a whole picture. Only those rows are touched or converted.
#pragma once

#include "interfaces/media_types.h"
#include "media/ancillary/cea608.h"

#include <optional>

namespace zd {

// The formats whose output carries the waveform.
bool HasLine21(uint32_t format);

// In a UYVY, HDYC, YUY2 or v210 picture of NTSC size: the first pair of rows of which either
// decodes. The other field then reads FF FF when it does not.
std::optional<Cea608Pairs> FindLine21Captions(std::span<const uint8_t> picture,
                                              const VideoProps& props);

// Field 2 goes to the first row in memory and field 1 to the second. False, with nothing written,
// when the rows are too short or the pixel format is not one that a card plays.
bool WriteLine21Captions(std::span<uint8_t> picture, const VideoProps& props,
                         const Cea608Pairs& pairs);

}  // namespace zd
