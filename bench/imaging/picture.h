// A plane of noise, aligned as the peers and the SDK core align theirs.
#pragma once

#include "platform/imaging/plane.h"

#include <random>
#include <vector>

namespace zd::bench {

class Picture {
 public:
  Picture(int rowBytes, int rows) : step_(rowBytes), blocks_(size_t(rowBytes) * rows / 64 + 1) {
    std::minstd_rand random;
    for (Block& block : blocks_) {
      for (uint8_t& byte : block.bytes) byte = static_cast<uint8_t>(random());
    }
  }

  uint8_t* Data() { return reinterpret_cast<uint8_t*>(blocks_.data()); }
  int Step() const { return step_; }
  imaging::Plane View() { return {Data(), step_}; }

 private:
  struct alignas(64) Block {
    uint8_t bytes[64];
  };

  int step_;
  std::vector<Block> blocks_;
};

}  // namespace zd::bench
