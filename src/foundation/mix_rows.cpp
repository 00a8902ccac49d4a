#include "foundation/mix_rows.h"

#include "foundation/x86/row_kernels_avx2.h"

#include <algorithm>

namespace zd {
namespace {

constexpr uint16_t kRoundDown = 0;
constexpr uint16_t kRoundUp = 255;

void Mix(uint8_t* target, std::span<const WeightedRow> rows, size_t bytes, uint16_t bias,
         InstructionSet set) {
  size_t x = set == InstructionSet::Avx2 ? avx2::MixRows(target, rows, bytes, bias) : 0;
  for (; x < bytes; ++x) {
    uint32_t sum = bias;
    for (const WeightedRow& row : rows) {
      sum += static_cast<uint16_t>(row.bytes[x] * row.weights[x % row.weights.size()]);
    }
    target[x] = std::min<uint32_t>(sum, UINT16_MAX) >> 8;
  }
}

}  // namespace

void MixRows2SSE(uint8_t* target, const WeightedRow& a, const WeightedRow& b, size_t bytes,
                 InstructionSet set) {
  Mix(target, std::array{a, b}, bytes, kRoundDown, set);
}

void MixRows3SSE(uint8_t* target, const WeightedRow& a, const WeightedRow& b, const WeightedRow& c,
                 size_t bytes, InstructionSet set) {
  Mix(target, std::array{a, b, c}, bytes, kRoundDown, set);
}

void MixRowsNSSE(uint8_t* target, std::span<const WeightedRow> rows, size_t bytes,
                 InstructionSet set) {
  Mix(target, rows, bytes, kRoundUp, set);
}

}  // namespace zd
