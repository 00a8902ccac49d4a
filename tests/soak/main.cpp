// A bounded soak of every device class through the built module: they all run at once while other
// threads change them and the simulators inject faults, then each is created, started and released
// a thousand times, and at the end nothing may be left over.
//
//   soak [SECONDS [SEED]]     SECONDS defaults to 300; ZD_SOAK_SEED also sets the seed.
#include "platform/com/apartment.h"
#include "tests/soak/census.h"
#include "tests/soak/cycles.h"
#include "tests/soak/simulators.h"
#include "tests/soak/station.h"
#include "tests/soak/system_cost.h"
#include "tests/support/loaded_module.h"
#include "tests/support/private_registry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <optional>
#include <string>
#include <vector>

namespace zd::soak {
namespace {

constexpr int kDefaultSeconds = 300;
constexpr int kCycles = 1000;
// Memory is measured after this many cycles, once every pool has grown to what it needs.
constexpr int kWarmUpCycles = 300;
// Before the baseline is taken.
constexpr int kFirstCycles = kStreamingDevices;
// What the heaps may gain over the last cycles, and from the end of the faults to the end of the
// run. Under Wine the system's H.264 and AAC decoders keep 96 bytes of each one made, and its
// device enumerator some of every moniker, about 200 kB over the last cycles. The rest still
// catches a leak of 300 bytes in a cycle of every class, or of 1 kB in those of one.
constexpr int64_t kFlatHeapBytes = 1024 * 1024;
// Threads and handles of the drivers and the system end a little after the objects.
constexpr ULONGLONG kSettleMilliseconds = 30'000;
// Builds of the system's part of a capture graph, to learn what the system keeps of each.
constexpr int kSystemBuilds = 50;
constexpr ULONGLONG kReportMilliseconds = 15'000;

struct Plan {
  int seconds = kDefaultSeconds;
  uint64_t seed = 0;
};

Plan ReadPlan(int argc, char** argv) {
  Plan plan;
  if (argc > 1) plan.seconds = std::max(1, std::atoi(argv[1]));
  if (argc > 2) {
    plan.seed = std::strtoull(argv[2], nullptr, 10);
  } else if (const char* seed = std::getenv("ZD_SOAK_SEED"); seed && *seed) {
    plan.seed = std::strtoull(seed, nullptr, 10);
  } else {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    plan.seed = static_cast<uint64_t>(now.QuadPart) % 1'000'000'007ull;
  }
  return plan;
}

double SecondsSince(ULONGLONG start) { return (GetTickCount64() - start) / 1000.0; }

class Soak {
 public:
  explicit Soak(const Plan& plan)
      : plan_(plan),
        watchdog_("soak: replay with ./run soak " + std::to_string(plan.seconds) + " " +
                  std::to_string(plan.seed)),
        main_(watchdog_.Enlist("main")) {}

  bool Run();

 private:
  void Fail(const std::string& what) {
    std::printf("soak: FAILED: %s\n", what.c_str());
    failed_ = true;
  }

  // What the soak is doing, as the handle watch reports it. It watches until the objects of the
  // faults are released, since it holds memory and a thread of its own.
  enum class Stage { Faults, Releasing };
  std::string DescribeStage() const;
  void ReportNewHandles(const Census& now) const;

  void WarmUp();
  void MeasureSystemCost();
  // What may be there at the end that was not there at the start: the events that the system keeps
  // of the filter graphs.
  int64_t AllowedEvents() const;
  int64_t HandlesLeft(const Census& now) const;
  void WaitForThreads() const;
  void Stress(double seconds);
  void RunRound(int cycles);
  void Cycle();
  void CheckNothingIsLeft();

  const Plan plan_;
  Watchdog watchdog_;
  Post& main_;
  Simulators simulators_;
  std::vector<Post*> cyclePosts_;
  Census baseline_;
  Census afterFaults_;  // Once every object of that part is released.
  double eventsPerGraph_ = 0;
  bool failed_ = false;
  std::atomic<Stage> stage_ = Stage::Faults;
  std::optional<HandleWatch> handleWatch_;
};

std::string Soak::DescribeStage() const {
  const std::string fault = simulators_.LastFault();
  const std::string after = fault.empty() ? "before the first fault" : "after " + fault;
  return (stage_ == Stage::Faults ? "the faults, " : "the release of the objects, ") + after;
}

// Each handle that is open now and was not at the start, but for the events of the system's filter
// graphs, and what was going on when it was opened.
void Soak::ReportNewHandles(const Census& now) const {
  constexpr size_t kMostReported = 40;
  const HandleRecords fresh = NewHandles(baseline_, now);
  size_t reported = 0;
  for (const auto& [value, handle] : fresh) {
    if (++reported > kMostReported) break;
    std::string during = "the cycles or after them";
    if (const auto kept = afterFaults_.open.find(value);
        kept != afterFaults_.open.end() && kept->second == handle) {
      during = handleWatch_->OpenedDuring(value, handle).value_or("the faults, when unwatched");
    }
    std::printf("  left: %s, opened during %s\n", Describe(handle).c_str(), during.c_str());
  }
  if (fresh.size() > kMostReported) {
    std::printf("  and %zu more\n", fresh.size() - kMostReported);
  }
}

bool Soak::Run() {
  const ULONGLONG start = GetTickCount64();
  // The cycles take about half a minute on a quiet machine.
  const double stress = std::max(plan_.seconds / 2.0, plan_.seconds - 30.0);
  std::printf("soak: seed %llu, about %d s\n", static_cast<unsigned long long>(plan_.seed),
              plan_.seconds);
  WarmUp();
  simulators_.ForgetCalls();
  baseline_ = TakeCensus();
  std::printf("soak: at the start, %s\n", Describe(baseline_).c_str());
  std::fflush(stdout);
  handleWatch_.emplace([this] { return DescribeStage(); });

  Stress(stress);
  Cycle();
  CheckNothingIsLeft();
  std::printf("soak: %s after %.0f s\n", failed_ ? "FAILED" : "passed", SecondsSince(start));
  if (failed_) {
    std::printf("soak: the last fault was %s\n", simulators_.LastFault().c_str());
    std::printf("soak: replay with ./run soak %d %llu\n", plan_.seconds,
                static_cast<unsigned long long>(plan_.seed));
  }
  return !failed_;
}

// Loads every library and lets each class make what it keeps for the process's life.
void Soak::WarmUp() {
  // The C++ runtime sets up its thread-local storage, which exceptions use, when it is first used,
  // and keeps the handles that it made then for the process's life.
  try {
    throw ComError(E_FAIL);
  } catch (const ComError&) {
  }
  for (const SoakClass& type : kClasses) {
    for (int32_t lane = 0; lane < type.lanes; ++lane) {
      cyclePosts_.push_back(
          &watchdog_.Enlist(std::string(type.name) + " cycles " + std::to_string(lane + 1)));
    }
  }
  auto post = cyclePosts_.begin();
  for (const SoakClass& type : kClasses) {
    TouchEveryDevice(type, **post);
    post += type.lanes;
  }
  RunRound(kFirstCycles);
  MeasureSystemCost();
}

// Measured in the same run: what Wine keeps differs between its versions.
void Soak::MeasureSystemCost() {
  const Census::Kinds kept = SystemHandlesKept(kSystemBuilds);
  const auto events = kept.find(L"Event");
  eventsPerGraph_ = events == kept.end() ? 0 : double(events->second) / kSystemBuilds;
  std::printf("soak: each filter graph of the system leaves %.2f events behind\n", eventsPerGraph_);
}

int64_t Events(const Census& census) {
  const auto found = census.kinds.find(L"Event");
  return found == census.kinds.end() ? 0 : found->second;
}

int64_t Soak::AllowedEvents() const {
  int64_t graphCycles = 0;
  for (const SoakClass& type : kClasses) graphCycles += type.buildsFilterGraphs ? kCycles : 0;
  // How many graphs the objects built while they were meddled with is not known, so the events left
  // then stand, as measured once they were all released.
  const int64_t duringFaults = std::max<int64_t>(0, Events(afterFaults_) - Events(baseline_));
  return duringFaults + static_cast<int64_t>(std::ceil(eventsPerGraph_ * graphCycles));
}

int64_t Soak::HandlesLeft(const Census& now) const {
  return now.handles - baseline_.handles - AllowedEvents();
}

// Until the threads are back to what they were at the start and the handles have stayed as they
// are for a while: the last graphs to go leave their events behind a little after their threads.
void Soak::WaitForThreads() const {
  constexpr int kSteadyPolls = 20;
  const ULONGLONG deadline = GetTickCount64() + kSettleMilliseconds;
  Census last = TakeCensus();
  for (int steady = 0; steady < kSteadyPolls && GetTickCount64() < deadline;) {
    Sleep(50);
    const Census now = TakeCensus();
    const bool same = now.threads <= baseline_.threads && now.handles == last.handles;
    steady = same ? steady + 1 : 0;
    last = now;
  }
}

void Soak::Stress(double seconds) {
  std::printf("soak: %.0f s of every class at once, under faults\n", seconds);
  std::fflush(stdout);
  const ULONGLONG start = GetTickCount64();
  std::list<Station> stations;
  for (size_t i = 0; i < std::size(kClasses); ++i) {
    main_.Enter("creating the objects");
    stations.emplace_back(kClasses[i], plan_.seed, i + 1, watchdog_);
  }

  std::atomic<bool> injecting = true;
  Post& injector = watchdog_.Enlist("fault injector");
  Thread faults([&] {
    const ComApartment apartment;
    Dice dice(plan_.seed, 0);
    while (injecting) {
      injector.Leave();
      Sleep(dice.Between(50, 600));
      injector.Enter("injecting a fault");
      simulators_.Inject(dice);
    }
    injector.Leave();
  });

  ULONGLONG reported = start;
  while (SecondsSince(start) < seconds) {
    main_.Leave();
    Sleep(100);
    if (GetTickCount64() - reported < kReportMilliseconds) continue;
    reported = GetTickCount64();
    std::printf("  %3.0f s: %s\n", SecondsSince(start), Describe(TakeCensus()).c_str());
    std::fflush(stdout);
  }

  main_.Enter("ending the faults");
  injecting = false;
  faults.Join();
  for (Station& station : stations) station.StopMeddling();
  simulators_.Restore();
  main_.Enter("sending each class back to its own device");
  for (Station& station : stations) station.Park();
  for (Station& station : stations) station.Close();
  for (Station& station : stations) station.Rewind();
  for (Station& station : stations) station.Resume();
  for (Station& station : stations) {
    main_.Enter("waiting for frames after the faults", 2 * Post::kStepPatience);
    std::printf("  %s\n", station.Describe().c_str());
    if (!station.Recovers())
      Fail(std::string(station.Type().name) + " did not recover from the faults");
  }
  std::printf("  faults: %s\n", simulators_.DescribeFaults().c_str());

  main_.Enter("releasing the objects");
  stage_ = Stage::Releasing;
  stations.clear();
  handleWatch_->Stop();
  simulators_.ForgetCalls();
  // The system releases some of what the objects used on threads of its own, a little later.
  main_.Enter("waiting for the threads of the released objects");
  WaitForThreads();
  afterFaults_ = TakeCensus();
  main_.Leave();
  std::printf("soak: the faults ended after %.0f s\n", SecondsSince(start));
  std::fflush(stdout);
}

// Every class at once, each on threads of its own.
void Soak::RunRound(int cycles) {
  struct Lane {
    const SoakClass& type;
    CycleFailures failures;
    Thread thread;
  };
  std::list<Lane> lanes;
  auto post = cyclePosts_.begin();
  for (const SoakClass& type : kClasses) {
    for (int32_t lane = 0; lane < type.lanes; ++lane, ++post) {
      Lane& started = lanes.emplace_back(type);
      started.thread = Thread([&started, device = type.device + lane, cycles = cycles / type.lanes,
                               &lanePost = **post] {
        started.failures = RunCycles(started.type, device, cycles, lanePost);
      });
    }
  }
  for (Lane& lane : lanes) {
    lane.thread.Join();
    const CycleFailures& failures = lane.failures;
    if (!failures.count) continue;
    char text[160];
    std::snprintf(text, sizeof(text),
                  "%s: %lld cycles failed to create or start, the last with 0x%08lX",
                  lane.type.name, static_cast<long long>(failures.count),
                  static_cast<unsigned long>(failures.last));
    Fail(text);
  }
}

// Memory is measured once every pool and every record of the simulators has grown to its size.
void Soak::Cycle() {
  const ULONGLONG start = GetTickCount64();
  RunRound(kWarmUpCycles);
  simulators_.ForgetCalls();
  const Census warm = TakeCensus();
  RunRound(kCycles - kWarmUpCycles);
  simulators_.ForgetCalls();
  const Census end = TakeCensus();
  const int64_t growth = end.heapBytes - warm.heapBytes;
  std::printf(
      "soak: %d cycles of create, start and release for each class in %.1f s; the heaps "
      "grew by %lld bytes over the last %d\n",
      kCycles, SecondsSince(start), static_cast<long long>(growth), kCycles - kWarmUpCycles);
  if (growth > kFlatHeapBytes) Fail("memory grows with each cycle");
}

void Soak::CheckNothingIsLeft() {
  main_.Enter("waiting for the last frames, threads and handles");
  const auto settled = [&](const Census& now) {
    return simulators_.core.LiveFrames() == 0 && now.threads <= baseline_.threads &&
           HandlesLeft(now) <= 0;
  };
  const ULONGLONG deadline = GetTickCount64() + kSettleMilliseconds;
  Census now = TakeCensus();
  while (!settled(now) && GetTickCount64() < deadline) {
    Sleep(50);
    now = TakeCensus();
  }
  const int64_t frames = simulators_.core.LiveFrames();
  simulators_.ForgetCalls();
  now = TakeCensus();
  std::printf(
      "soak: at the end, %s; %lld live frames; the heaps grew by %lld bytes since the "
      "faults ended\n",
      Describe(now).c_str(), static_cast<long long>(frames),
      static_cast<long long>(now.heapBytes - afterFaults_.heapBytes));
  if (frames != 0) Fail(std::to_string(frames) + " frames are left");
  if (now.threads > baseline_.threads) {
    Fail(std::to_string(now.threads - baseline_.threads) + " threads are left");
  }
  std::printf("soak: the system's filter graphs may leave %lld events; since the start: %s\n",
              static_cast<long long>(AllowedEvents()),
              DescribeHandleChange(baseline_, now).c_str());
  if (const int64_t left = HandlesLeft(now); left > 0) {
    Fail(std::to_string(left) + " handles are left");
    // Events have no names, so when they are opened tells whose they may be: only the classes that
    // build filter graphs may leave any in the cycles.
    std::printf("  events left during the faults: %lld; during the cycles: %lld\n",
                static_cast<long long>(Events(afterFaults_) - Events(baseline_)),
                static_cast<long long>(Events(now) - Events(afterFaults_)));
    ReportNewHandles(now);
  }
  if (now.heapBytes > afterFaults_.heapBytes + kFlatHeapBytes) {
    Fail("the heaps hold " + std::to_string(now.heapBytes - afterFaults_.heapBytes) +
         " bytes more than when the faults had ended");
  }
  const HRESULT unload = test::CallExport("DllCanUnloadNow");
  std::printf("soak: DllCanUnloadNow answers %s\n", unload == S_OK ? "S_OK" : "S_FALSE");
  if (unload != S_OK) Fail("the module cannot be unloaded");
  main_.Leave();
}

}  // namespace
}  // namespace zd::soak

int main(int argc, char** argv) {
  using namespace zd::soak;
  const Plan plan = ReadPlan(argc, argv);
  const zd::ComApartment apartment;
  const zd::test::PrivateRegistry user(HKEY_CURRENT_USER);
  try {
    return Soak(plan).Run() ? 0 : 1;
  } catch (const zd::ComError& error) {
    std::printf("soak: FAILED with 0x%08lX\n", static_cast<unsigned long>(error.Result()));
    return 1;
  }
}
