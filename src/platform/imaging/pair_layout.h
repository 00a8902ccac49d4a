// Where the four bytes of a pixel pair lie in each packed 4:2:2 format.
#pragma once

#include "platform/imaging/convert.h"
#include "platform/imaging/pixels.h"

namespace zd::imaging {

inline constexpr int kPairBytes = 4;

struct PairLayout {
  uint8_t cb;
  uint8_t y0;
  uint8_t cr;
  uint8_t y1;

  // Gathers a pair of this layout into UYVY order.
  constexpr ChannelOrder ToUyvy() const { return {cb, y0, cr, y1}; }
};

constexpr PairLayout LayoutOf(Packing packing) {
  switch (packing) {
    case Packing::Yuy2: return {.cb = 1, .y0 = 0, .cr = 3, .y1 = 2};
    case Packing::Yvyu: return {.cb = 3, .y0 = 0, .cr = 1, .y1 = 2};
    default: return {.cb = 0, .y0 = 1, .cr = 2, .y1 = 3};
  }
}

constexpr ChannelOrder Reordering(Packing from, Packing to) {
  const ChannelOrder source = LayoutOf(from).ToUyvy();
  const ChannelOrder target = LayoutOf(to).ToUyvy();
  ChannelOrder order = {};
  for (int i = 0; i < kPairBytes; ++i) order[target[i]] = source[i];
  return order;
}

}  // namespace zd::imaging
