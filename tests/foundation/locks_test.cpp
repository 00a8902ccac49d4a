/*
 * Tests the reader-writer lock in both recursion modes, the condition variable and the locked
 * pointer. Since a thread may nest its own holds, the state of the lock is probed from a second
 * thread that tries to take it and ends at once. Where a thread must wait for a lock held by the
 * test, declaration order matters: the guard is destroyed before the thread is joined.
 */
#include "foundation/locks.h"

#include "foundation/auto_obj_base.h"
#include "foundation/locked_ptr.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace zd::test {
namespace {

using Recursion = CRWSynchroLiteRW::Recursion;

template <template <class> class Guard>
bool AnotherThreadCanTake(CRWSynchroLiteRW& lock) {
  bool taken = false;
  // The guard is a temporary, so a lock that was taken is released within the statement, and join
  // makes the result visible before it is read.
  std::thread([&] { taken = Guard<CRWSynchroLiteRW>(lock, std::try_to_lock).owns_lock(); }).join();
  return taken;
}

class ReaderWriterLock : public testing::TestWithParam<Recursion> {
 protected:
  bool CanRead() { return AnotherThreadCanTake<std::shared_lock>(lock_); }
  bool CanWrite() { return AnotherThreadCanTake<std::unique_lock>(lock_); }

  CRWSynchroLiteRW lock_{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(, ReaderWriterLock,
                         testing::Values(Recursion::Uncounted, Recursion::Counted));

TEST_P(ReaderWriterLock, NestedHoldsLastUntilTheOutermostEnds) {
  {
    std::shared_lock outer(lock_);
    {
      std::shared_lock inner(lock_);
    }
    EXPECT_TRUE(CanRead());
    EXPECT_FALSE(CanWrite());
  }
  {
    std::scoped_lock outer(lock_);
    {
      std::scoped_lock inner(lock_);
    }
    {
      // A thread that holds the lock exclusively may also take it shared; ending that shared hold
      // must not end the exclusive one.
      std::shared_lock inner(lock_);
    }
    EXPECT_FALSE(CanRead());
    EXPECT_FALSE(CanWrite());
  }
  EXPECT_TRUE(CanWrite());
}

TEST_P(ReaderWriterLock, ReadersNeverSeeHalfAWrite) {
  constexpr int kRounds = 10'000;
  // Volatile makes each access a real read or write, so a torn pair cannot be optimized away.
  volatile int first = 0;
  volatile int second = 0;
  std::atomic<int> torn = 0;
  const auto write = [&] {
    std::scoped_lock lock(lock_);
    first = first + 1;
    second = second + 1;
  };
  const auto read = [&] {
    std::shared_lock outer(lock_);
    const int seen = first;
    // The nested hold falls between the two reads. If it let a waiting writer go first, reader and
    // writer would wait for each other.
    std::shared_lock inner(lock_);
    torn += seen != second;
  };
  {
    std::vector<std::jthread> threads(12);
    for (int i = 0; i < 12; ++i) {
      threads[i] = std::jthread([&, i] {
        // Threads 0, 3, 6 and 9 write and the other eight read, hence 4 * 10,000 increments in the
        // end. Leaving the block joins them all before the totals are checked.
        for (int round = 0; round < kRounds; ++round) i % 3 == 0 ? write() : read();
      });
    }
  }
  EXPECT_EQ(first, 4 * kRounds);
  EXPECT_EQ(torn, 0);
}

TEST(CountingLock, NewReadersYieldToAWaitingWriterAndNestedOnesDoNot) {
  CRWSynchroLiteRW lock(Recursion::Counted);
  // Declared before the outer hold, so that the hold is released first on the way out; otherwise
  // the join would wait for a writer that can never get the lock.
  std::jthread writer;
  std::shared_lock outer(lock);
  writer = std::jthread([&] { std::scoped_lock exclusive(lock); });
  // Other readers still get in until the writer has begun to wait, so this polls. The nested try
  // after it succeeds because this thread already holds the lock.
  EXPECT_TRUE(WaitUntil([&] { return !AnotherThreadCanTake<std::shared_lock>(lock); }));
  EXPECT_TRUE(std::shared_lock(lock, std::try_to_lock).owns_lock());
}

TEST(ConditionVariable, AnswersWhetherTheConditionCameToHold) {
  SlimLock lock;
  ConditionVariable changed;
  bool ready = false;
  // Declared before the held lock, so that the lock is free when this thread is joined, even if
  // the wait below timed out.
  std::jthread other;
  std::unique_lock held(lock);
  EXPECT_FALSE(changed.Wait(held, [&] { return ready; }, 10));
  other = std::jthread([&] {
    std::scoped_lock otherHeld(lock);
    ready = true;
    changed.NotifyOne();
  });
  // The other thread cannot set the flag or notify until Wait gives up the lock, so the
  // notification cannot come too early.
  EXPECT_TRUE(changed.Wait(held, [&] { return ready; }, kPatienceMilliseconds));
}

// An object that reports its own destruction through a callback.
class Mortal : public AutoObjBase<> {
 public:
  explicit Mortal(std::function<void()> atEnd = [] {}) : atEnd_(std::move(atEnd)) {}
  ~Mortal() { atEnd_(); }

 private:
  std::function<void()> atEnd_;
};

TEST(LockedPtr, ReleasesTheOldObjectOutsideItsLock) {
  LockedPtr<IUnknown> holder;
  const ComPtr<IUnknown> successor = MakeObject<Mortal>();
  ComPtr<IUnknown> seenAtEnd;
  // The callback reads the holder while the old object is being destroyed, which would block or
  // fail if the release happened under the holder's lock.
  holder.Assign(MakeObject<Mortal>([&] { seenAtEnd = holder.Get(); }));
  // Assigning the holder to itself must not destroy the object, so the callback has not run yet.
  holder = std::as_const(holder);
  EXPECT_FALSE(seenAtEnd);
  holder.Assign(successor);
  // The successor was already in place when the old object ended.
  EXPECT_EQ(seenAtEnd, successor);
}

TEST(LockedPtr, ComparesObjectIdentity) {
  const LockedPtr<IUnknown> empty;
  const LockedPtr<Mortal> one(MakeObject<Mortal>());
  EXPECT_TRUE(empty.IsSameObject(LockedPtr<Mortal>()));
  // The same object held through different interface types counts as the same, and so do two empty
  // pointers.
  EXPECT_TRUE(one.IsSameObject(LockedPtr<IUnknown>(one.Get())));
  EXPECT_FALSE(one.IsSameObject(empty));
  EXPECT_FALSE(one.IsSameObject(LockedPtr<Mortal>(MakeObject<Mortal>())));
}

}  // namespace
}  // namespace zd::test
