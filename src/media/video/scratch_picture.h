// Memory for a working image. It only grows, so a steady stream allocates for its first frame only.
#pragma once

#include "foundation/blob_holder.h"
#include "media/video/picture.h"

namespace zd {

// Each call hands out the same memory again. Throws std::bad_alloc when it cannot grow.
class ScratchPicture {
 public:
  PlaneView ShapePlane(imaging::Size size, int unitBytes);

  // A picture of the model's size in I422, I420 or a packed 8-bit format.
  Picture ShapeLike(const ConstPicture& model, FourCC fourcc);

 private:
  void Place(std::span<PlaneView> planes);

  CBLOBHolder<> block_;
};

}  // namespace zd
