// Mirroring a picture where it lies.
#pragma once

#include "media/video/image.h"
#include "platform/imaging/orient.h"

namespace zd {

// An interlaced picture whose rows are reversed also moves up by one, which keeps its field order.
// E_NOTIMPL, with nothing changed, for planar formats and for the columns of v210.
HRESULT MirrorFrameInPlace(const Image& image, imaging::Reverse reverse);

}  // namespace zd
