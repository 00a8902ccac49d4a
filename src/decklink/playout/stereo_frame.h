// Shows a card frame that holds one eye above the other as the card's dual-stream 3D frame.
#pragma once

#include "platform/com/com_ptr.h"
#include "platform/decklink/frames.h"

namespace zd::decklink::playout {

// Copies nothing: the answer is the upper half, and its right eye the lower half, of the stacked
// frame, whose timecode and VANC both have. Throws when memory runs out.
ComPtr<IDeckLinkVideoFrame> MakeStereoFrame(IDeckLinkVideoFrame& stacked);

}  // namespace zd::decklink::playout
