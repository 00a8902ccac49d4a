// The inner loops of v210 packing, over whole groups, for each instruction set.
#pragma once

#include "media/video/kernels/v210.h"
#include "platform/imaging/pair_layout.h"

namespace zd {

// A group holds twelve samples in UYVY order, three to a 32-bit word.
inline constexpr int kV210GroupSamples = 2 * kV210GroupPixels;

// Where a sample of a group lies among the twelve bytes of its 8-bit form.
constexpr int ByteOfV210Sample(int sample, imaging::Packing packing) {
  return sample / 4 * 4 + imaging::LayoutOf(packing).ToUyvy()[sample % 4];
}

struct V210Kernels {
  // The packing is that of the 8-bit side: UYVY or YUY2.
  using Kernel = void(const uint8_t* source, uint8_t* target, int groups, imaging::Packing packing);

  Kernel* pack;
  Kernel* unpack;
};

extern const V210Kernels kPlainV210;
extern const V210Kernels kAvx2V210;

}  // namespace zd
