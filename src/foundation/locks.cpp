#include "foundation/locks.h"

namespace zd {

CRWSynchroLiteRW::CRWSynchroLiteRW(Recursion recursion)
    : sharedHoldsSlot_(recursion == Recursion::Counted ? TlsAlloc() : TLS_OUT_OF_INDEXES) {}

CRWSynchroLiteRW::~CRWSynchroLiteRW() {
  if (CountsRecursion()) TlsFree(sharedHoldsSlot_);
}

bool CRWSynchroLiteRW::LockShared(Wait wait) {
  if (CountsRecursion() && AddSharedHolds(1) > 1) return true;

  const bool yields = CountsRecursion() && waitingWriters_ > 0;
  if (!yields && TryAddReader()) return true;

  if (!EnterWriterLock(wait)) {
    if (CountsRecursion()) AddSharedHolds(-1);
    return false;
  }
  // This fails only for the writer itself, which reads without being counted.
  TryAddReader();
  writerLock_.unlock();
  return true;
}

void CRWSynchroLiteRW::UnlockShared() {
  if (CountsRecursion() && AddSharedHolds(-1) > 0) return;

  int state = state_;
  while (state > 0 && !state_.compare_exchange_weak(state, state - 1)) {
  }
}

bool CRWSynchroLiteRW::LockExclusive(Wait wait) {
  constexpr unsigned kYieldsPerSleep = 128;

  if (!EnterWriterLock(wait)) return false;
  ++waitingWriters_;
  for (unsigned attempt = 1; !TryAddWriterLevel(); ++attempt) {
    if (wait == Wait::No) {
      --waitingWriters_;
      writerLock_.unlock();
      return false;
    }
    Sleep(attempt % kYieldsPerSleep == 0 ? 1 : 0);
  }
  return true;
}

void CRWSynchroLiteRW::UnlockExclusive() {
  ++state_;
  --waitingWriters_;
  writerLock_.unlock();
}

intptr_t CRWSynchroLiteRW::AddSharedHolds(intptr_t change) const {
  const intptr_t holds = reinterpret_cast<intptr_t>(TlsGetValue(sharedHoldsSlot_)) + change;
  TlsSetValue(sharedHoldsSlot_, reinterpret_cast<void*>(holds));
  return holds;
}

bool CRWSynchroLiteRW::TryAddReader() {
  for (int state = 0; state >= 0;) {
    if (state_.compare_exchange_weak(state, state + 1)) return true;
  }
  return false;
}

// Under the writer lock, so a negative state is this thread's own.
bool CRWSynchroLiteRW::TryAddWriterLevel() {
  int state = state_;
  return state <= 0 && state_.compare_exchange_strong(state, state - 1);
}

bool CRWSynchroLiteRW::EnterWriterLock(Wait wait) {
  if (wait == Wait::No) return writerLock_.try_lock();
  writerLock_.lock();
  return true;
}

}  // namespace zd
