// The reference forms of the resizing, mirroring and turning kernels.
#include "platform/imaging/kernels.h"

#include <algorithm>
#include <cstring>

namespace zd::imaging {
namespace {

// Adding half of kWeightOne before the shift rounds to nearest. Weights are signed, so a sum can
// leave the byte range and has to be clamped.
constexpr uint8_t RoundSum(int sum) { return ClampToByte((sum + kWeightOne / 2) >> kWeightBits); }

// The first weight belongs to row 0 of the plane, so the plane must begin at the topmost row that
// contributes. Channels need no care here, as each byte column is filtered by itself.
void FilterColumns(ConstPlane source, std::span<const int16_t> weights, uint8_t* target,
                   int bytes) {
  for (int x = 0; x < bytes; ++x) {
    int sum = 0;
    int tap = 0;
    for (const int weight : weights) sum += weight * source.Row(tap++)[x];
    target[x] = RoundSum(sum);
  }
}

void FilterRow(const uint8_t* source, const RowFilter& filter, uint8_t* target) {
  for (int x = 0; x < filter.samples; ++x) {
    const size_t group = x / RowFilter::kGroup;
    const int member = x % RowFilter::kGroup;
    // Each sample has its own starting offset, and its taps then step by whole pixels to stay in
    // one channel.
    const uint8_t* tap = source + filter.groups[group].first[member];
    int sum = 0;
    for (int pair = 0; pair < filter.pairs; ++pair) {
      // Weights are stored group after group: with 2 pairs, those of group 3 start at entry 6.
      for (const int weight : filter.weights[group * filter.pairs + pair].ofSample[member]) {
        sum += weight * *tap;
        tap += filter.channels;
      }
    }
    target[x] = RoundSum(sum);
  }
}

// Calls the action with the pixel size as a constant, so that pixels move as a whole.
template <class Action>
void WithPixelBytes(int pixelBytes, Action action) {
  switch (pixelBytes) {
    case 1: return action(std::integral_constant<int, 1>());
    case 2: return action(std::integral_constant<int, 2>());
    case 3: return action(std::integral_constant<int, 3>());
    default: return action(std::integral_constant<int, 4>());
  }
}

void ReverseInPlace(uint8_t* row, int pixels, int pixelBytes) {
  WithPixelBytes(pixelBytes, [&](auto bytes) {
    // Swaps inwards from both ends, so the middle pixel of an odd row stays put.
    for (int left = 0, right = pixels - 1; left < right; ++left, --right) {
      uint8_t held[bytes];
      std::memcpy(held, row + left * bytes, bytes);
      std::memcpy(row + left * bytes, row + right * bytes, bytes);
      std::memcpy(row + right * bytes, held, bytes);
    }
  });
}

// Source pixel x of row y becomes pixel y of row x, so the target is as wide as the source is high
// and cannot share its memory.
void Transpose(ConstPlane source, Size sourceSize, Plane target, int pixelBytes) {
  // Few enough source rows at a time to stay in the cache while their columns are walked.
  constexpr int kStripRows = 64;
  WithPixelBytes(pixelBytes, [=](auto bytes) {
    for (int top = 0; top < sourceSize.height; top += kStripRows) {
      const int bottom = std::min(top + kStripRows, sourceSize.height);
      for (int x = 0; x < sourceSize.width; ++x) {
        for (int y = top; y < bottom; ++y) {
          std::memcpy(target.Row(x) + y * bytes, source.Row(y) + x * bytes, bytes);
        }
      }
    }
  });
}

}  // namespace

// Filled by position, in the order of the fields of GeometryKernels.
const GeometryKernels kPlainGeometry = {FilterColumns, FilterRow, ReverseInPlace, Transpose};

}  // namespace zd::imaging
