// Weighted sums of rows of bytes: the inner loop of the vertical scaler.
//
// Products wrap at 16 bits, sums saturate there, and the result is the sum's high byte. Exactly
// `bytes` bytes are read from each row and written; the last ones get the same arithmetic.
#pragma once

#include "platform/cpu/features.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zd {

struct WeightedRow {
  const uint8_t* bytes = nullptr;
  std::array<uint16_t, 8> weights = {};  // Byte i of the row is multiplied by weights[i % 8].
};

constexpr WeightedRow EvenlyWeighted(const uint8_t* bytes, uint16_t w) {
  return {bytes, {w, w, w, w, w, w, w, w}};
}

// These two round down.
void MixRows2SSE(uint8_t* target, const WeightedRow& a, const WeightedRow& b, size_t bytes,
                 InstructionSet set = BestInstructionSet());
void MixRows3SSE(uint8_t* target, const WeightedRow& a, const WeightedRow& b, const WeightedRow& c,
                 size_t bytes, InstructionSet set = BestInstructionSet());

// Rounds up.
void MixRowsNSSE(uint8_t* target, std::span<const WeightedRow> rows, size_t bytes,
                 InstructionSet set = BestInstructionSet());

}  // namespace zd
