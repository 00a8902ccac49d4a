// swscale on one thread, as a peer for pictures of one plane.
#pragma once

#include "bench/imaging/picture.h"
#include "bench/support/bench.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <memory>
#include <stdexcept>

namespace zd::bench {

inline void Require(bool succeeded, const char* what) {
  if (!succeeded) throw std::runtime_error(std::string(what) + " failed");
}

// The pictures must outlive the work.
inline Work Swscale(Picture& source, imaging::Size from, Picture& target, imaging::Size to,
                    AVPixelFormat format, int filter) {
  // Shared, because std::function must be able to copy the work. The deleter also runs for a null
  // context, which sws_freeContext accepts.
  const std::shared_ptr<SwsContext> context(
      sws_getContext(from.width, from.height, format, to.width, to.height, format, filter, nullptr,
                     nullptr, nullptr),
      sws_freeContext);
  Require(context != nullptr, "sws_getContext");
  return [=, &source, &target] {
    // swscale takes arrays of four planes. These formats use the first, and the other entries are
    // null with a step of 0.
    const uint8_t* sourcePlanes[4] = {source.Data()};
    uint8_t* targetPlanes[4] = {target.Data()};
    const int sourceSteps[4] = {source.Step()}, targetSteps[4] = {target.Step()};
    // The source goes in as one slice from row 0, so a complete call returns all rows of the
    // target, and fewer count as a failure.
    Require(sws_scale(context.get(), sourcePlanes, sourceSteps, 0, from.height, targetPlanes,
                      targetSteps) == to.height,
            "sws_scale");
  };
}

}  // namespace zd::bench
