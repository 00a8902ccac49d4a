// A simulated driver's own thread, which ticks once a frame: by the clock, or when a test says so.
#pragma once

#include "foundation/worker_thread.h"

namespace zd::sim {

enum class Pace { RealTime, Stepped };

// Every method may be called on any thread, and all but Step from within a tick. The ticker may
// even be destroyed within a tick.
class Ticker {
 public:
  explicit Ticker(std::function<void()> tick, Pace pace = Pace::RealTime);
  ~Ticker();

  void SetPace(Pace pace);

  // In real time the first tick comes one period (in 100 ns) later, and late ticks catch up.
  void Start(double period);
  // Waits for a tick that is under way on the ticker's thread, as a driver's stop call does.
  void Stop();
  bool IsRunning() const;
  bool IsTickerThread() const { return thread_.IsCurrentThread(); }

  // Has the thread tick this often and waits for it. Answers how many ticks there were: fewer when
  // the ticker is stopped, unless the tick that stopped it also started it again.
  int Step(int count = 1);

 private:
  class Schedule;

  const std::shared_ptr<Schedule> schedule_;  // The thread holds it too.
  WorkerThread thread_;
};

}  // namespace zd::sim
