// The CEA-608 waveform that carries two caption bytes on a line of an NTSC picture.
#pragma once

#include "media/ancillary/cea608.h"

#include <optional>

namespace zd {

inline constexpr int kLine21Pixels = 720;

// In UYVY.
using Line21 = std::array<uint8_t, 2 * kLine21Pixels>;

// The bytes are sent as they are; their parity is the caller's.
Line21 CCEncodeLine21(Cea608Pair pair);
// Nothing for a line without the waveform.
std::optional<Cea608Pair> CCDecodeLine21(const Line21& line);

}  // namespace zd
