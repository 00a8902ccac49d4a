/*
 * Lends out memory as shared byte ranges and keeps returned blocks for reuse. Take wraps an idle
 * or new block in a Loan that lives as long as the shared pointer handed out; its destructor gives
 * the block back through PutBack. The idle list runs from newest to oldest, and lock_ guards it
 * together with idleBytes_, its total size. The pool must outlive its loans, which hold a plain
 * pointer to it.
 */
#include "sdkcore/block_pool.h"

namespace zd::core {
namespace {

// The system reserves in steps of this size anyway, and near sizes then share their blocks.
constexpr size_t kGranule = size_t{64} << 10;
// After a change of format, the blocks of the old one go back to the system.
constexpr ULONGLONG kLongestIdleMilliseconds = 30'000;

constexpr size_t RoundUp(size_t size, size_t step) { return (size + step - 1) / step * step; }

}  // namespace

struct BlockPool::Loan {
  ~Loan() {
    if (lender) lender->PutBack(block);
  }

  Blocks block;
  std::span<uint8_t> readable;
  BlockPool* lender = nullptr;
};

SharedBytes BlockPool::Take(size_t size) {
  if (size == 0) return {};
  if (size > kLargestBlock) throw ComError(E_OUTOFMEMORY);
  if (guarded_) return TakeGuarded(size);

  // With a slack of 0, a request for 100000 bytes takes two granules, 131072 bytes.
  const size_t capacity = RoundUp(size + limits_.slack, kGranule);
  const auto loan = std::make_shared<Loan>();
  loan->block = FindIdle(capacity);
  if (loan->block.empty()) loan->block = Allocate(capacity);
  loan->readable = loan->block.front().memory.Bytes();
  // Set last, so that a failed allocation does not make the destructor put back an empty list.
  loan->lender = this;
  return {{loan, &loan->readable}, loan->readable.first(size)};
}

void BlockPool::FreeIdleBlocks() {
  // Declared before the lock, so the blocks are freed after it is released.
  Blocks freed;
  std::scoped_lock lock(lock_);
  freed.swap(idle_);
  idleBytes_ = 0;
}

BlockPool::Blocks BlockPool::FindIdle(size_t capacity) {
  Blocks found;
  std::scoped_lock lock(lock_);
  const auto fitting =
      std::ranges::find(idle_, capacity, [](const Block& block) { return block.memory.Size(); });
  if (fitting != idle_.end()) {
    found.splice(found.begin(), idle_, fitting);
    idleBytes_ -= capacity;
  }
  return found;
}

BlockPool::Blocks BlockPool::Allocate(size_t capacity) {
  Blocks fresh(1);
  ThrowIfFailed(fresh.front().memory.Alloc(capacity));
  ++blocksAllocated_;
  return fresh;
}

// Leaves in `returned` what is not worth keeping, to be freed outside the lock.
void BlockPool::PutBack(Blocks& returned) {
  std::scoped_lock lock(lock_);
  const ULONGLONG now = GetTickCount64();
  returned.front().idleSince = now;
  idleBytes_ += returned.front().memory.Size();
  idle_.splice(idle_.begin(), returned);

  // The back is the oldest block, so checking it alone is enough. A block larger than the whole
  // limit is itself dropped again.
  while (idleBytes_ > limits_.idleBytes ||
         (!idle_.empty() && now - idle_.back().idleSince > kLongestIdleMilliseconds)) {
    idleBytes_ -= idle_.back().memory.Size();
    returned.splice(returned.begin(), idle_, std::prev(idle_.end()));
  }
}

SharedBytes BlockPool::TakeGuarded(size_t size) {
  constexpr size_t kPage = CVirtualAlloc::kPageSize;
  constexpr size_t kAlignment = 64;
  constexpr uint8_t kDirt = 0xCD;

  const size_t openBytes = RoundUp(size, kPage);
  const auto loan = std::make_shared<Loan>();
  // No lender is set, so these pages are freed with the loan.
  loan->block = Allocate(kPage + openBytes + kPage);
  const std::span<uint8_t> pages = loan->block.front().memory.Bytes();
  for (const std::span<uint8_t> guard : {pages.first(kPage), pages.last(kPage)}) {
    DWORD before = 0;
    VirtualProtect(guard.data(), guard.size(), PAGE_NOACCESS, &before);
  }
  // Puts the data against the rear guard page. A size of 100 rounds up to 128, leaving 28 bytes
  // before the guard.
  loan->readable = pages.subspan(kPage, openBytes).last(RoundUp(size, kAlignment));
  std::ranges::fill(loan->readable, kDirt);
  return {{loan, &loan->readable}, loan->readable.first(size)};
}

}  // namespace zd::core
