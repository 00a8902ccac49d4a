/*
 * Times callables, counts their heap allocations and prints figures beside their bars. Timer picks
 * a batch size and keeps the best time per call, and Seconds and Ratio drive it for a fixed number
 * of rounds. The replaced operator new adds to the counter that Allocations reads before and after
 * a call. AtMost and AtLeast go through Report, which remembers a miss until ExitCode turns it
 * into main's answer.
 */
#include "bench/support/bench.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace zd::bench {
namespace {

constexpr int kRounds = 40;
constexpr double kShortestBatch = 0.002;
constexpr int kPicturesInFlight = 16;

// Atomic, since the work may allocate on several threads.
std::atomic<size_t> allocations = 0;
bool missed = false;

double TimeOfBatch(const Work& work, int calls) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times short work in batches that are long enough for the clock.
class Timer {
 public:
  // The first call is not timed, so set-up stays out. The batch then doubles until it lasts 2 ms:
  // work of 0.3 ms takes 0.3, 0.6, 1.2 and then 2.4 ms, so 8 calls.
  explicit Timer(const Work& work) : work_(work) {
    work_();
    while (TimeOfBatch(work_, calls_) < kShortestBatch) calls_ *= 2;
  }

  void Measure() { best_ = std::min(best_, TimeOfBatch(work_, calls_) / calls_); }
  double Best() const { return best_; }

 private:
  const Work& work_;
  int calls_ = 1;
  double best_ = INFINITY;
};

void Report(const std::string& what, double measured, const char* relation, double bar, bool met) {
  std::printf("%-76s %8.3f  %s %-5g %s\n", what.c_str(), measured, relation, bar,
              met ? "ok" : "MISSED");
  std::fflush(stdout);
  missed |= !met;
}

}  // namespace

double Seconds(const Work& work) {
  Timer timer(work);
  for (int round = 0; round < kRounds; ++round) timer.Measure();
  return timer.Best();
}

double Ratio(const Work& work, const Work& reference) {
  Timer ours(work);
  Timer theirs(reference);
  // Taking turns lets a slow spell of the machine hit both sides.
  for (int round = 0; round < kRounds; ++round) {
    ours.Measure();
    theirs.Measure();
  }
  return ours.Best() / theirs.Best();
}

Work Memcpy(size_t bytes) {
  // One vector holds target and source as halves that do not overlap, as memcpy demands. Copies of
  // the work share it.
  const auto blocks = std::make_shared<std::vector<char>>(2 * bytes, 1);
  return [=] { std::memcpy(blocks->data(), blocks->data() + bytes, bytes); };
}

Work CopyOfStream(size_t bytes, Copy copy) {
  if (!copy) copy = [](void* to, const void* from, size_t size) { std::memcpy(to, from, size); };
  auto blocks = std::make_shared<std::vector<std::vector<uint8_t>>>();
  for (int i = 0; i < 2 * kPicturesInFlight; ++i) blocks->emplace_back(bytes, 1);
  auto next = std::make_shared<int>(0);
  return [=] {
    // A counter of 17 gives picture 1, which copies block 3 into block 2.
    const int picture = (*next)++ % kPicturesInFlight;
    copy((*blocks)[2 * picture].data(), (*blocks)[2 * picture + 1].data(), bytes);
  };
}

size_t Allocations(const Work& work) {
  work();
  const size_t before = allocations;
  work();
  return allocations - before;
}

void PublishSeconds(const std::string& name, double seconds) {
  std::ofstream(name + ".seconds") << seconds;
}

double PublishedSeconds(const std::string& name) {
  double seconds = 0;
  // A missing or unreadable file gives NAN, which fails both <= and >=, so a bar on it is reported
  // as missed.
  return std::ifstream(name + ".seconds") >> seconds ? seconds : NAN;
}

void AtMost(const std::string& what, double measured, double bar) {
  Report(what, measured, "<=", bar, measured <= bar);
}

void AtLeast(const std::string& what, double measured, double bar) {
  Report(what, measured, ">=", bar, measured >= bar);
}

int ExitCode() { return missed ? 1 : 0; }

}  // namespace zd::bench

// Out of line, or GCC takes the pairs for mismatched.
[[gnu::noinline]] void* operator new(size_t size) {
  ++zd::bench::allocations;
  // malloc(0) may return null, but operator new must give a pointer even for 0 bytes.
  if (void* block = std::malloc(std::max<size_t>(size, 1))) return block;
  throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }

[[gnu::noinline]] void operator delete(void* block, size_t) noexcept { std::free(block); }
