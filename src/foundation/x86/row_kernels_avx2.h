// The vector forms of the row kernels. Each answers how many bytes or pixels it did, and leaves the
// rest to the plain form.
#pragma once

#include "foundation/mix_rows.h"

namespace zd::avx2 {

size_t MixRows(uint8_t* target, std::span<const WeightedRow> rows, size_t bytes, uint16_t bias);

size_t UnpremultiplyAlpha(uint8_t* target, const uint8_t* source, size_t pixels);

}  // namespace zd::avx2
