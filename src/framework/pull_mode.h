// How long a source waits for its clients before it hands out a frame.
#pragma once

#include "interfaces/media_types.h"
#include "proptree/node.h"

namespace zd {

struct PutOptions {
  int32_t waitMode = 0;  // Stands in for "pull_mode.put_wait" while that is not set.
  int64_t timeout = -1;  // Limits every wait unless negative.
};

// The waits of one frame, in 100-ns units.
struct Pacing {
  int64_t patience = 0;   // The frames a sync reader may miss in a row and still be waited for.
  int64_t forReader = 0;  // For a sync reader to take the previous frame.
  int64_t forFirstReader = 0;  // While there is no reader at all; negative without limit.
};

// From the "pull_mode" settings of a source.
Pacing PacingOf(const FrameTimes& times, const XMLNodeImpl& settings, const PutOptions& options);

}  // namespace zd
