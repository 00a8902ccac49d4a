// The format of the VANC dump file, and the texts that name one.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zd {

// True for a URL, a path from a drive's root and a network or device path.
bool IsAbsolutePath(std::wstring_view text);

// What is appended for one frame: a 16-byte header, the words of its VancBlock, and as many zeros
// again as their number rounded up to 16.
std::vector<uint8_t> VancDumpRecord(std::span<const uint8_t> words);

}  // namespace zd
