// The lines above a picture that are no part of it: vertical blanking, and the six lines by which
// the two NTSC rasters differ.
#pragma once

#include "media/video/image.h"

namespace zd {

bool IsNtscFormat(uint32_t format);

// Makes everything above the last `rows` rows black, and narrows the image to those rows.
void BlankAbove(Image& target, int rows);

// Narrows both images to the lines of their standard formats and, unless both are RGB, to whole
// pixel pairs. What the target loses becomes black.
void AlignActiveLines(ConstImage& source, Image& target);

}  // namespace zd
