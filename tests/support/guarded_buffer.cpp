#include "tests/support/guarded_buffer.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace zd::test {
namespace {

constexpr size_t kPage = 4096;

#ifdef _WIN32
void* ReservePages(size_t size) { return VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS); }
void OpenPages(std::span<uint8_t> pages) {
  VirtualAlloc(pages.data(), pages.size(), MEM_COMMIT, PAGE_READWRITE);
}
void FreePages(std::span<uint8_t> pages) { VirtualFree(pages.data(), 0, MEM_RELEASE); }
#else
void* ReservePages(size_t size) {
  return mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
}
void OpenPages(std::span<uint8_t> pages) {
  mprotect(pages.data(), pages.size(), PROT_READ | PROT_WRITE);
}
void FreePages(std::span<uint8_t> pages) { munmap(pages.data(), pages.size()); }
#endif

}  // namespace

GuardedBuffer::GuardedBuffer(size_t size, TightEnd tight) {
  const size_t openSize = (size + kPage - 1) / kPage * kPage;
  pages_ = {static_cast<uint8_t*>(ReservePages(openSize + 2 * kPage)), openSize + 2 * kPage};
  const std::span<uint8_t> open = pages_.subspan(kPage, openSize);
  if (!open.empty()) OpenPages(open);
  std::ranges::fill(open, kDirt);
  bytes_ = tight == TightEnd::Back ? open.last(size) : open.first(size);
}

GuardedBuffer::~GuardedBuffer() { FreePages(pages_); }

}  // namespace zd::test
