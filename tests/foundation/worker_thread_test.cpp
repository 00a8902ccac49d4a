/*
 * Tests a thread wrapper that runs a caller's procedure, from starting and waking through timed,
 * pumping and terminating stops to destruction. The fixture replaces the warning hook with one
 * that records its text, so a test can tell whether destruction complained. Several tests hold the
 * procedure on a gate event that a stop doesn't open, then compare the result, the reported state
 * and the thread's exit code.
 */
#include "foundation/worker_thread.h"

#include "foundation/text.h"
#include "interfaces/results.h"
#include "tests/foundation/message_queue.h"
#include "tests/support/results.h"
#include "tests/support/wait.h"

#include <thread>

namespace zd::test {
namespace {

using State = WorkerThread::State;

std::wstring warning;

class Worker : public testing::Test {
 protected:
  Worker() {
    warning.clear();
    WorkerThread::showWarning = [](const wchar_t*, const wchar_t* text) { warning = text; };
  }

  // Starts a thread that ignores stops until the gate opens.
  UniqueHandle StartBlocked() {
    // The procedure writes to this local by reference, so the function may return only after the
    // id has been stored. From then on the procedure touches nothing but the gate.
    std::atomic<DWORD> id = 0;
    worker_.Start([&] {
      id = GetCurrentThreadId();
      gate_.Wait();
    });
    EXPECT_TRUE(WaitUntil([&] { return id != 0; }));
    // An open handle keeps the exit code readable after the thread has ended.
    return UniqueHandle(OpenThread(THREAD_QUERY_INFORMATION, FALSE, id));
  }

  static DWORD ExitCodeOf(const UniqueHandle& thread) {
    // Starts at 1 so that a failed query can't pass for the exit code 0 of a normal return.
    DWORD code = 1;
    GetExitCodeThread(thread.Get(), &code);
    return code;
  }

  // Declared before the worker and so destroyed after it: a procedure still waiting never loses
  // its event.
  const Event gate_{Event::Kind::ManualReset};
  WorkerThread worker_;
};

TEST_F(Worker, WorksInTheMultithreadedApartmentWhenWoken) {
  EXPECT_HR(worker_.Stop(), S_FALSE);
  EXPECT_HR(worker_.Start(nullptr), E_INVALIDARG);

  std::atomic<int> units = 0;
  HRESULT joiningAnother = S_OK;
  ASSERT_OK(worker_.Start([&] {
    // The call fails with RPC_E_CHANGED_MODE only if the thread already belongs to the
    // multithreaded apartment.
    joiningAnother = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    while (worker_.WaitForWork()) ++units;
  }));
  EXPECT_EQ(worker_.GetState(), State::Running);
  EXPECT_HR(worker_.StartIfNotRunning([] {}), S_FALSE);
  worker_.Wake();
  EXPECT_TRUE(WaitUntil([&] { return units == 1; }));

  EXPECT_OK(worker_.Stop());
  EXPECT_EQ(units, 1);
  EXPECT_HR(joiningAnother, RPC_E_CHANGED_MODE);
}

TEST_F(Worker, StaysRecordedAfterAStopThatTimesOut) {
  StartBlocked();
  EXPECT_HR(worker_.Stop({.milliseconds = 20}), kErrorTimeout);
  EXPECT_EQ(worker_.GetState(), State::Stopping);
  gate_.Set();
  EXPECT_TRUE(WaitUntil([&] { return worker_.GetState() == State::Idle; }));
}

TEST_F(Worker, IsGoneAfterATerminatingStop) {
  const UniqueHandle thread = StartBlocked();
  EXPECT_OK(worker_.Stop({.milliseconds = 20, .terminate = true}));
  EXPECT_EQ(worker_.GetState(), State::Idle);
  EXPECT_EQ(ExitCodeOf(thread), 0xFFFFFFFF);
}

TEST_F(Worker, IsNeitherTerminatedNorLeftRunningBecauseOfAQuit) {
  const UniqueHandle thread = StartBlocked();
  PostQuitMessage(5);
  EXPECT_HR(worker_.Stop({.pumpMessages = true}), kErrorTimeout);

  SetWhenPumped(gate_.Get(), 30);
  EXPECT_OK(worker_.Stop(
      {.milliseconds = kPatienceMilliseconds, .terminate = true, .pumpMessages = true}));
  EXPECT_EQ(ExitCodeOf(thread), 0U);
  // The quit message, with its code 5, must survive both pumping stops so that the caller's own
  // message loop can still see it.
  EXPECT_EQ(TakeQuit(), 5);
  gate_.Set();
}

TEST_F(Worker, ConcurrentStartsAndStopsNeverRunTwoThreads) {
  std::atomic<int> running = 0;
  std::atomic<bool> overlapped = false;
  const auto procedure = [&] {
    // The increment yields the new count, so a second procedure sees 2. The flag stays set even
    // after the count has dropped again.
    if (++running > 1) overlapped = true;
    while (worker_.WaitForWork()) {
    }
    --running;
  };
  {
    std::vector<std::jthread> callers(4);
    for (std::jthread& caller : callers) {
      caller = std::jthread([&] {
        for (int i = 0; i < 20; ++i) {
          EXPECT_OK(worker_.Start(procedure));
          if (i % 2 == 0) worker_.Stop();
        }
      });
    }
  }
  // The callers have been joined by now. Their last pass has i = 19, which is odd and starts
  // without stopping, so a thread may still be running.
  worker_.Stop();
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(running, 0);
}

TEST_F(Worker, MayStopAndDestroyItself) {
  auto own = std::make_unique<WorkerThread>();
  std::atomic<HRESULT> stopped = S_OK;
  own->Start([&] {
    // Holds the procedure until Start has returned, because it goes on to destroy the object that
    // Start was called on.
    gate_.Wait();
    const HRESULT result = own->Stop();
    own.reset();
    // Stored after the reset, so once the test sees the timeout the destructor has finished and
    // the warning text can be read.
    stopped = result;
  });
  gate_.Set();
  EXPECT_TRUE(WaitUntil([&] { return stopped == kErrorTimeout; }));
  EXPECT_EQ(warning, L"");
}

TEST_F(Worker, WarnsAndWaitsWhenDestroyedWhileRunning) {
  DWORD id = 0;
  {
    WorkerThread forgotten;
    forgotten.Start([&] {
      while (forgotten.WaitForWork()) {
      }
      id = GetCurrentThreadId();
    });
  }
  EXPECT_TRUE(warning.starts_with(
      Format(L"WARNING !!! Thread %04X(%d) NOT STOPPED before destroying.\n\nEXE: ", id, id)));
}

}  // namespace
}  // namespace zd::test
