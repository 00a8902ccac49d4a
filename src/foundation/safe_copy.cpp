#include "foundation/safe_copy.h"

#include "foundation/fast_copy.h"

#include <algorithm>

// Calls the action with the first three arguments and answers whether it returned without a fault.
extern "C" bool ZdGuardedCall(void* target, const void* source, size_t bytes,
                              void (*action)(void*, const void*, size_t));

// GCC has no __try, so this is what "__try { action(...); return true; } __except (1) { return
// false; }" compiles to. The guard is a table entry and costs nothing until a fault occurs.
asm(R"(
    .text
    .globl ZdGuardedCall
    .seh_proc ZdGuardedCall
ZdGuardedCall:
    subq $40, %rsp
    .seh_stackalloc 40
    .seh_endprologue
.Lguarded_begin:
    call *%r9
    movl $1, %eax
.Lguarded_end:
    addq $40, %rsp
    ret
.Lguarded_fault:
    xorl %eax, %eax
    addq $40, %rsp
    ret
    .seh_handler __C_specific_handler, @except
    .seh_handlerdata
    .long 1
    .rva .Lguarded_begin, .Lguarded_end
    .long 1
    .rva .Lguarded_fault
    .text
    .seh_endproc
)");

namespace zd {

bool SafeCopy(void* target, const void* source, size_t bytes) {
  return ZdGuardedCall(target, source, bytes, FastCopyAligned);
}

bool SafeFill(void* target, uint8_t value, size_t bytes) {
  return ZdGuardedCall(target, &value, bytes, [](void* to, const void* byte, size_t count) {
    std::fill_n(static_cast<uint8_t*>(to), count, *static_cast<const uint8_t*>(byte));
  });
}

}  // namespace zd
