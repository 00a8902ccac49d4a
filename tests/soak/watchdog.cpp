#include "tests/soak/watchdog.h"

#include <cstdio>

namespace zd::soak {

void Post::Enter(const char* step, uint64_t patience) {
  // The watchdog reads the step last, so it never pairs a new step with an old time.
  step_ = nullptr;
  since_ = GetTickCount64();
  patience_ = patience;
  step_ = step;
}

Watchdog::Watchdog(std::string replayHint)
    : replayHint_(std::move(replayHint)), thread_([this] { Watch(); }) {}

Watchdog::~Watchdog() {
  {
    const std::scoped_lock lock(lock_);
    stopping_ = true;
  }
  wake_.NotifyAll();
  thread_.Join();
}

Post& Watchdog::Enlist(std::string worker) {
  const std::scoped_lock lock(lock_);
  return posts_.emplace_back(std::move(worker));
}

void Watchdog::Watch() {
  std::unique_lock lock(lock_);
  constexpr DWORD kLookMilliseconds = 1000;
  while (!wake_.Wait(lock, [this] { return stopping_; }, kLookMilliseconds)) {
    const uint64_t now = GetTickCount64();
    for (const Post& post : posts_) {
      const uint64_t since = post.since_;
      if (post.step_ && now > since + post.patience_) Bite(post, now);
    }
  }
}

void Watchdog::Bite(const Post& stuck, uint64_t now) {
  std::fprintf(stderr, "\nsoak: HANG: '%s' has been in %s for %llu s\n", stuck.worker_.c_str(),
               stuck.step_.load(), static_cast<unsigned long long>((now - stuck.since_) / 1000));
  for (const Post& post : posts_) {
    if (&post == &stuck || !post.step_) continue;
    std::fprintf(stderr, "  '%s' is in %s since %llu s\n", post.worker_.c_str(), post.step_.load(),
                 static_cast<unsigned long long>((now - post.since_) / 1000));
  }
  std::fprintf(stderr, "%s\n", replayHint_.c_str());
  std::fflush(stderr);
  // Stuck threads may hold the loader's lock, which an orderly exit would wait for.
  TerminateProcess(GetCurrentProcess(), kHangExitCode);
  for (;;) Sleep(INFINITE);
}

}  // namespace zd::soak
