// How the codecs reach the VANC lines of a frame.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace zd {

// A captured line by its number; nothing when the card refuses it. Missing bytes read as zeros.
using VancLineReader = std::function<std::optional<std::span<const uint8_t>>(int line)>;

// The memory of an output line by its number; empty when there is none.
using VancLineWriter = std::function<std::span<uint8_t>(int line)>;

}  // namespace zd
