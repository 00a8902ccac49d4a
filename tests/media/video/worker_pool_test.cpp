#include "media/video/worker_pool.h"

#include "tests/support/results.h"

#include <algorithm>
#include <array>
#include <set>

// This program's import slot for the function that starts threads.
extern "C" void* __imp__beginthreadex;  // NOLINT(bugprone-reserved-identifier)

namespace zd {
namespace {

uintptr_t RefuseThread() { return 0; }

// Answers the function that was there before.
void* StartThreadsWith(void* function) {
  DWORD protection = 0;
  VirtualProtect(static_cast<void*>(&__imp__beginthreadex), sizeof function, PAGE_READWRITE,
                 &protection);
  return std::exchange(__imp__beginthreadex, function);
}

TEST(WorkerPool, RunsEveryShareOnceAndAnswersTheFirstFailure) {
  for (const int threads : {1, 2, 4}) {
    WorkerPool pool(threads);
    for (int round = 0; round < 300; ++round) {
      std::array<int, 7> runs = {};
      const int firstBad = round % 9;
      const HRESULT result = pool.Run(runs.size(), [&](int share) {
        ++runs[share];
        return share < firstBad ? S_OK : share == firstBad ? E_ABORT : E_FAIL;
      });
      ASSERT_HR(result, firstBad < 7 ? E_ABORT : S_OK);
      ASSERT_EQ(std::ranges::count(runs, 1), 7);
    }
  }
}

TEST(WorkerPool, TheCallerDoesEverythingWhenNoThreadCanBeStarted) {
  WorkerPool pool(4);
  std::array<DWORD, 8> ids = {};
  void* const real = StartThreadsWith(reinterpret_cast<void*>(RefuseThread));
  EXPECT_OK(pool.Run(ids.size(), [&](int share) {
    ids[share] = GetCurrentThreadId();
    Sleep(5);  // A worker, if there were one, would take a share meanwhile.
    return S_OK;
  }));
  StartThreadsWith(real);
  EXPECT_EQ(std::ranges::count(ids, GetCurrentThreadId()), 8);
}

TEST(WorkerPool, KeepsItsThreadsBetweenJobsAndEndsThemWithItself) {
  std::set<DWORD> seen;
  std::vector<UniqueHandle> workers;
  {
    WorkerPool pool(4);
    for (int round = 0; round < 3; ++round) {
      // No share ends before all four have begun, so each has a thread of its own.
      std::array<DWORD, 4> ids = {};
      std::atomic<int> begun = 0;
      ASSERT_OK(pool.Run(4, [&](int share) {
        ids[share] = GetCurrentThreadId();
        for (++begun; begun < 4;) Sleep(1);
        return S_OK;
      }));
      seen.insert(ids.begin(), ids.end());
    }
    EXPECT_EQ(seen.erase(GetCurrentThreadId()), 1u);
    EXPECT_EQ(seen.size(), 3u);
    for (const DWORD id : seen) workers.emplace_back(OpenThread(SYNCHRONIZE, FALSE, id));
  }
  for (const UniqueHandle& worker : workers) {
    EXPECT_EQ(WaitForSingleObject(worker.Get(), 0), WAIT_OBJECT_0);
  }
}

}  // namespace
}  // namespace zd
