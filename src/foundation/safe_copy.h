// A copy and a fill that answer false instead of crashing when memory from a driver or a client
// turns out not to be there. They are no substitute for checking bounds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zd {

bool SafeCopy(void* target, const void* source, size_t bytes);
bool SafeFill(void* target, uint8_t value, size_t bytes);

}  // namespace zd
