// Which of a card's timecodes the value of "timecode_format" selects. Names ignore case.
#pragma once

#include "platform/decklink/codes.h"

#include <optional>
#include <span>
#include <string_view>

namespace zd::decklink {

// The timecodes to ask a captured frame for, in order: none for "disabled", and all of them for a
// name that is not known.
std::span<const TimecodeFormat> CaptureTimecodeFormats(std::wstring_view name);

// The timecode to write to a frame: none for "disabled"; for "auto" and for a name that is not
// known, the one that suits the video format.
std::optional<TimecodeFormat> OutputTimecodeFormat(std::wstring_view name, uint32_t videoFormat);

}  // namespace zd::decklink
