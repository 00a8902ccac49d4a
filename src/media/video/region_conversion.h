// Unscaled BT.601 conversion between packed and planar pictures: how the scalers get into and out
// of their working images.
#pragma once

#include "media/video/picture.h"
#include "media/video/scratch_picture.h"
#include "media/video/worker_pool.h"

namespace zd {

// Whether a row of 4:2:0 chroma belongs to two neighbouring rows, or to two rows of one field.
enum class ChromaSiting { Frame, Field };

// The pictures have one size. Knows the 8-bit 4:2:2 formats, RGB24, RGB32, ARGB32, I420, YV12 and
// I422; RGB8 only into itself, and NV12 only to and from I420 and YV12. RGB32 into ARGB32 becomes
// opaque. E_INVALIDARG for a picture too small to have chroma; a primitive's failure is passed on.
HRESULT ConvertRegion(WorkerPool& pool, const ConstPicture& source, const Picture& target,
                      ChromaSiting siting = ChromaSiting::Frame);

// The formats that a scaler works in on each side, and how it gets there.
struct WorkingFormat {
  FourCC fourcc = 0;
  ChromaSiting siting = ChromaSiting::Frame;
};

// Lends a scaler its source and target in the formats that it works in. A picture that has such a
// layout already is used where it lies.
class WorkingImages {
 public:
  explicit WorkingImages(WorkerPool& pool) : pool_(pool) {}

  // Calls scale(ConstPicture, Picture) between unpacking the source and packing the target.
  template <class Scale>
  HRESULT Through(const ConstPicture& source, WorkingFormat from, const Picture& target,
                  WorkingFormat to, const Scale& scale) {
    ConstPicture workingSource = source;
    if (!HasLayout(source.fourcc, from.fourcc)) {
      const Picture unpacked = source_.ShapeLike(source, from.fourcc);
      RETURN_IF_FAILED(ConvertRegion(pool_, source, unpacked, from.siting));
      workingSource = unpacked;
    }
    if (HasLayout(target.fourcc, to.fourcc)) return scale(workingSource, target);

    const Picture workingTarget = target_.ShapeLike(target, to.fourcc);
    RETURN_IF_FAILED(scale(workingSource, workingTarget));
    return ConvertRegion(pool_, workingTarget, target, to.siting);
  }

 private:
  static bool HasLayout(FourCC code, FourCC working);

  WorkerPool& pool_;
  ScratchPicture source_;
  ScratchPicture target_;
};

}  // namespace zd
