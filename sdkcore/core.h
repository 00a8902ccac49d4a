// What all service objects and frames of a process share.
#pragma once

#include "sdkcore/block_pool.h"
#include "sdkcore/faults.h"
#include "sdkcore/settings.h"

namespace zd::core {

struct Core {
  static constexpr size_t kKiB = 1024;
  static constexpr size_t kMiB = 1024 * kKiB;

  // The slack pads a picture to whole pages for the cards' transfers, and keeps the last row of a
  // view, which starts within a row of its parent, inside the block.
  BlockPool pictures{{.slack = 64 * kKiB, .idleBytes = 512 * kMiB}};
  BlockPool audio{{.slack = 0, .idleBytes = 32 * kMiB}};
  Settings settings;
  Faults faults;

  std::atomic<int64_t> liveFrames = 0;
  std::atomic<int64_t> pictureCopies = 0;
  std::atomic<int64_t> framesTaken = 0;
};

// Never destroyed: another DLL may release a frame while the process is shutting down.
inline Core& TheCore() {
  static Core& core = *new Core;
  return core;
}

}  // namespace zd::core
