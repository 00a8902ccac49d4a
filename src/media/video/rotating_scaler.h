// Turns a picture by a quarter and fits it into a target of the same pixel format.
#pragma once

#include "media/video/image.h"
#include "media/video/plane_scaler.h"
#include "media/video/region_conversion.h"
#include "platform/imaging/orient.h"

namespace zd {

// Keeps its tables and scratch memory between frames. The owner serialises its calls.
class RotatingScaler {
 public:
  explicit RotatingScaler(WorkerPool& pool) : pool_(pool) {}

  // What the picture does not cover becomes black. Knows RGB24, RGB32, ARGB32 and the 8-bit 4:2:2
  // formats; for any other the whole target is black and the answer E_NOTIMPL.
  HRESULT ScaleRotateFrame(const ConstImage& source, const Image& target, imaging::Turn turn);

 private:
  HRESULT TurnPlanes(const ConstPicture& source, const Picture& target, imaging::Turn turn);
  HRESULT TurnPlane(ConstPlaneView source, const PlaneView& target, imaging::Turn turn);

  WorkerPool& pool_;
  PlaneScaler planes_{pool_};
  WorkingImages images_{pool_};
  ScratchPicture scaled_;
};

// The description of a picture after a quarter turn, with the row order that it had.
VideoProps TurnedProps(VideoProps props);

}  // namespace zd
