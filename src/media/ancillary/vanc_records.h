// The "VANC" side data: raw lines, each behind its number and byte count as little-endian signed
// 16-bit values.
#pragma once

#include "media/ancillary/line_list.h"
#include "media/ancillary/vanc_line.h"

#include <vector>

namespace zd {

// Replaces the records with the selected lines, up to the first that the card refuses. Lines that
// would take the side data beyond 768000 bytes are left out. Pass the same vector for every frame.
void CaptureVancLines(const LineList& lines, size_t rowBytes, const VancLineReader& read,
                      std::vector<uint8_t>& records);

// Copies as much of each record as its line holds, up to the first record that is malformed.
// Answers the number of lines written.
int CopyVancRecords(std::span<const uint8_t> records, const VancLineWriter& lineOf);

}  // namespace zd
