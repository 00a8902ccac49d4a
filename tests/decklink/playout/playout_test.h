// What the renderer's tests share.
#pragma once

#include "tests/decklink/playout/rig.h"
#include "tests/support/results.h"

#include <vfwmsgs.h>

#include <algorithm>
#include <numeric>

namespace zd::test {

using decklink::ConfigItem;
using decklink::DisplayMode;
using decklink::PixelFormat;
using sim::ArgumentList;
using CallList = std::vector<sim::Arguments>;
using Numbers = std::vector<uint32_t>;

// The literal does not fit a signed 32-bit HRESULT, so it needs the cast.
inline constexpr auto kRefusedByCard = static_cast<HRESULT>(0x80040248);
inline constexpr uint32_t kAllAncillary =
    decklink::kOutputRp188 | decklink::kOutputVitc | decklink::kOutputVanc;

// Counts up from first: Counting(10, 5) is 10 to 14, and a count of 0 gives an empty list.
inline Numbers Counting(uint32_t first, size_t count) {
  Numbers numbers(count);
  std::iota(numbers.begin(), numbers.end(), first);
  return numbers;
}

// GetParam tells a test which engine to open its Rig with.
class BothEngines : public testing::TestWithParam<Engine> {};

}  // namespace zd::test
