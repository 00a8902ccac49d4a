// Narrowing a frame's picture to a rectangle or to one field.
#pragma once

#include "sdkcore/frame_content.h"

namespace zd::core {

// Both go on sharing the picture where its layout allows that, copy otherwise, and throw ComError.

// The rectangle is counted from the top left corner as seen. Where pixels share their chroma, an
// odd corner moves back to the first of them, and the size stays.
void NarrowToRectangle(FrameContent& content, const RECT& rectangle);

// The first field is the earlier one; in a picture that is not interlaced, the one with the top
// row.
void NarrowToField(FrameContent& content, FrameView field);

}  // namespace zd::core
