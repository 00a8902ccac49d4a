// Bulk copies that bypass the cache, so that moving a picture does not evict everything else.
#pragma once

#include <cstddef>

namespace zd {

// Copies whole 16-byte blocks only, to a target aligned to 16. The copy is visible to other threads
// on return.
void Copy16SSE(void* target, const void* source, size_t bytes);

// Copies every byte, at any alignment.
void FastCopyAligned(void* target, const void* source, size_t bytes);

}  // namespace zd
