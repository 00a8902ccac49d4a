// Resizes planes of one geometry, frame after frame, with tables and scratch that are built once.
#pragma once

#include "platform/imaging/plane.h"
#include "platform/imaging/resize_tables.h"

#include <vector>

namespace zd::imaging {

// The whole source maps onto the whole target; nothing beyond the source's edges is read. Flat
// areas stay exact, and an axis whose length stays is not filtered.
class Resizer {
 public:
  struct Setup {
    Size source;
    Size target;
    int channels = 1;  // One to four interleaved bytes.
    Interpolation interpolation = Interpolation::Linear;
    int bands = 1;  // The target's rows are split into this many runs; the output is the same.

    bool operator==(const Setup&) const = default;
  };

  // Costs nothing when the setup is the current one, so call it for every frame. After a failure
  // the resizer refuses to run.
  Status Configure(const Setup& setup);

  // All bands, on this thread.
  Status Run(ConstPlane source, Plane target);

  // Takes the whole planes and writes one band. Different bands may run at the same time.
  Status RunBand(ConstPlane source, Plane target, int band);

 private:
  void Build(const Setup& setup);

  Setup setup_;
  AxisFilter vertical_;
  RowFilter horizontal_;
  size_t scratchStep_ = 0;
  std::vector<uint8_t> scratch_;  // One source-wide row for each band.
};

}  // namespace zd::imaging
