// Cameras leave the Huffman tables out of their JPEGs when they use the standard ones; the system's
// decoder needs them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zd::core {

// Copies the JPEG, with the standard tables in front of its first scan unless it has tables of its
// own. False when its headers are broken.
bool CompleteJpeg(std::span<const uint8_t> jpeg, std::vector<uint8_t>& complete);

}  // namespace zd::core
