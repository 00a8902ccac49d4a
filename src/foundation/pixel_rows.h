// Kernels for rows of BGRA pixels. They work in steps of four pixels and leave the last
// pixels % 4 to their callers, whose rules for those differ.
#pragma once

#include "platform/cpu/features.h"
#include "platform/imaging/colour_matrix.h"

#include <cstddef>
#include <cstdint>

namespace zd {

inline constexpr size_t kPixelsPerStep = 4;

// A colour's factor has 8 fractional bits: this over its alpha, rounded, and at most 32767.
inline constexpr int kUnpremultiplyScale = 255 * 256;

// Premultiplied to straight colour; alpha 0 gives black. The target may be the source.
void UnpremultiplyAlphaSSE(uint8_t* target, const uint8_t* source, size_t pixels,
                           InstructionSet set = BestInstructionSet());

// Alpha becomes 255.
void UYVYToRGB32SSE(uint8_t* target, const uint8_t* source, size_t pixels,
                    const imaging::YuvToRgb& matrix);

// Alpha is ignored.
void RGB32ToUYVYSSE(uint8_t* target, const uint8_t* source, size_t pixels,
                    const imaging::RgbToYuv& matrix);

}  // namespace zd
