/*
 * Runs a function on a system thread and waits for it in Join, which assignment and destruction
 * call before the handle goes.
 */
#include "tests/soak/thread.h"

#include <process.h>

#include <memory>

namespace zd::soak {
namespace {

unsigned __stdcall RunProcedure(void* owned) {
  const std::unique_ptr<std::function<void()>> procedure(
      static_cast<std::function<void()>*>(owned));
  (*procedure)();
  return 0;
}

}  // namespace

Thread::Thread(std::function<void()> procedure) {
  auto owned = std::make_unique<std::function<void()>>(std::move(procedure));
  handle_ = UniqueHandle(
      reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, RunProcedure, owned.get(), 0, nullptr)));
  if (!handle_) throw ComError(LastErrorResult());
  // The new thread owns the procedure from here on and deletes it; had the start failed, owned
  // would have freed it.
  owned.release();
}

Thread& Thread::operator=(Thread&& other) noexcept {
  Join();
  handle_ = std::move(other.handle_);
  return *this;
}

void Thread::Join() {
  if (!handle_) return;
  WaitForSingleObject(handle_.Get(), INFINITE);
  handle_.Close();
}

}  // namespace zd::soak
