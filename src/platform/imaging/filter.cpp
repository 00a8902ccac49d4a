/*
 * Computes each sample from its 3 x 3 neighbourhood in the same channel, with integer weights and
 * one division at the end.
 */
#include "platform/imaging/filter.h"

#include "platform/imaging/kernels.h"

#include <algorithm>

namespace zd::imaging {

Status Filter(ConstPlane source, Plane target, Size size, int channels,
              const FilterKernel& kernel) {
  RETURN_IF_BAD_STATUS(Check(source, size, channels));
  RETURN_IF_BAD_STATUS(Check(target, size, channels));
  if (kernel.divisor < 1) return Status::NotSupported;

  const int samples = size.width * channels;
  for (int y = 0; y < size.height; ++y) {
    const uint8_t* rows[] = {source.Row(std::max(y - 1, 0)), source.Row(y),
                             source.Row(std::min(y + 1, size.height - 1))};
    for (int x = 0; x < samples; ++x) {
      // Neighbours lie a whole pixel apart: with three channels, sample 4 reads 1, 4 and 7.
      const int columns[] = {x < channels ? x : x - channels, x,
                             x < samples - channels ? x + channels : x};
      // Rounds to nearest: with divisor 9, a sum of 14 gives 18 / 9 = 2. Negative sums end up
      // clamped to 0.
      int sum = kernel.divisor / 2;
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) sum += kernel.weights[i][j] * rows[i][columns[j]];
      }
      target.Row(y)[x] = ClampToByte(sum / kernel.divisor);
    }
  }
  return Status::Ok;
}

}  // namespace zd::imaging
