// Unscaled conversion between the packed formats, through the table of row converters.
#pragma once

#include "media/video/image.h"
#include "media/video/worker_pool.h"

namespace zd {

// Converts the size that both pictures have, from their top left corners. Besides the table's
// formats it knows YVYU and copies r210. kErrorNoConverter for any other pair, and E_FAIL from RGB
// to v210; neither writes anything.
HRESULT ConvertPixelFormat(WorkerPool& pool, const ConstPicture& source, const Picture& target);

// The same, and moves the picture by one row when the field orders are opposite.
HRESULT ConvertPixelFormat(WorkerPool& pool, const ConstImage& source, const Image& target);

// Weaves two frames into one, whose first field in time comes from the first of them.
HRESULT JoinFieldPair(WorkerPool& pool, const ConstPicture& first, const ConstPicture& second,
                      const Image& target);

}  // namespace zd
