#include "tests/support/failing_allocation.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace zd::test {
namespace {

std::atomic<int> allocationsToFailure = 0;

}  // namespace

FailingAllocation::FailingAllocation(int number) { allocationsToFailure = number; }
FailingAllocation::~FailingAllocation() { allocationsToFailure = 0; }

}  // namespace zd::test

// Out of line, or GCC takes the pairs for mismatched.
[[gnu::noinline]] void* operator new(size_t size) {
  using zd::test::allocationsToFailure;
  if (allocationsToFailure > 0 && --allocationsToFailure == 0) throw std::bad_alloc();
  if (void* block = std::malloc(std::max<size_t>(size, 1))) return block;
  throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }

[[gnu::noinline]] void operator delete(void* block, size_t) noexcept { std::free(block); }
