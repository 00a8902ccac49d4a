// Ancillary packets as a client describes them in a frame's texts:
//
//   <line><packet DID="0x41" SDID="0x07" offset="12">AB CD</packet> ... </line>
#pragma once

#include "media/ancillary/anc_writer.h"

namespace zd::decklink::playout {

// The text is one "packet" element, or any element with one child for each packet. A packet without
// an "offset" follows the one before, and the first starts at the offset given. Answers how many
// were written; any text is safe.
int WriteDescribedPackets(std::wstring_view xml, V210Line line, int offset);

}  // namespace zd::decklink::playout
