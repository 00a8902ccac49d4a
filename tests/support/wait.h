// Waiting on a condition instead of on the clock, since machines are shared and noisy.
#pragma once

#include <windows.h>

namespace zd::test {

// Only ever reached by a test that is about to fail.
inline constexpr DWORD kPatienceMilliseconds = 60'000;

template <class Condition>
[[nodiscard]] bool WaitUntil(Condition condition) {
  const ULONGLONG deadline = GetTickCount64() + kPatienceMilliseconds;
  while (!condition()) {
    if (GetTickCount64() > deadline) return false;
    Sleep(1);
  }
  return true;
}

}  // namespace zd::test
