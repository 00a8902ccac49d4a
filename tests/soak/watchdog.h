// Turns a hang into a failure. Every thread of the soak keeps a post up to date with the step it is
// in; when one step lasts longer than its patience, the watchdog says which thread and which step,
// and what every other thread was doing, and ends the process.
#pragma once

#include "tests/soak/thread.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <string>

namespace zd::soak {

// The exit code of a run that hung.
inline constexpr UINT kHangExitCode = 3;

class Post {
 public:
  explicit Post(std::string worker) : worker_(std::move(worker)) {}

  // The step must be a literal. Patience is in milliseconds.
  void Enter(const char* step, uint64_t patience = kStepPatience);
  void Leave() { step_ = nullptr; }

  static constexpr uint64_t kStepPatience = 60'000;

 private:
  friend class Watchdog;

  const std::string worker_;
  std::atomic<const char*> step_ = nullptr;
  std::atomic<uint64_t> since_ = 0;
  std::atomic<uint64_t> patience_ = kStepPatience;
};

class Watchdog {
 public:
  // The hint tells how to replay the run.
  explicit Watchdog(std::string replayHint);
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  ~Watchdog();

  // The post stays valid as long as the watchdog.
  Post& Enlist(std::string worker);

 private:
  void Watch();
  [[noreturn]] void Bite(const Post& stuck, uint64_t now);

  const std::string replayHint_;
  SlimLock lock_;
  ConditionVariable wake_;
  bool stopping_ = false;
  std::list<Post> posts_;
  Thread thread_;
};

}  // namespace zd::soak
