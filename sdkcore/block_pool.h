// Memory that is used again instead of freed: touching a fresh picture block costs many times as
// much as copying into a used one.
#pragma once

#include "foundation/blob_holder.h"
#include "foundation/locks.h"

#include <list>
#include <memory>
#include <span>

namespace zd::core {

// Bytes within a block, and a share in the block's ownership. Empty without a block.
struct SharedBytes {
  // Covers the whole of what may be read, from the start of the first owner's bytes.
  std::shared_ptr<const std::span<uint8_t>> block;
  std::span<uint8_t> bytes;
};

// Thread-safe. Must outlive the blocks it hands out.
class BlockPool {
 public:
  struct Limits {
    size_t slack;      // Readable bytes behind those asked for.
    size_t idleBytes;  // The most that is kept unused.
  };

  static constexpr size_t kLargestBlock = size_t{1} << 30;

  explicit BlockPool(Limits limits) : limits_(limits) {}

  // Page-aligned and not cleared. Throws when the memory cannot be had.
  SharedBytes Take(size_t size);

  void FreeIdleBlocks();
  void SetGuarded(bool guarded) { guarded_ = guarded; }
  int64_t BlocksAllocated() const { return blocksAllocated_; }

 private:
  struct Block {
    CBLOBHolder<CVirtualAlloc> memory;
    ULONGLONG idleSince = 0;
  };
  // Blocks move between lists by splicing, which cannot fail.
  using Blocks = std::list<Block>;
  struct Loan;

  Blocks FindIdle(size_t capacity);
  Blocks Allocate(size_t capacity);
  void PutBack(Blocks& returned);
  SharedBytes TakeGuarded(size_t size);

  const Limits limits_;
  SlimLock lock_;
  Blocks idle_;  // The most recently used first.
  size_t idleBytes_ = 0;
  std::atomic<bool> guarded_ = false;
  std::atomic<int64_t> blocksAllocated_ = 0;
};

}  // namespace zd::core
