// Creates, starts and releases a class over and over, as a client that comes and goes does.
#pragma once

#include "tests/soak/classes.h"
#include "tests/soak/watchdog.h"

#include <windows.h>

#include <cstdint>

namespace zd::soak {

struct CycleFailures {
  int64_t count = 0;
  HRESULT last = S_OK;
  uint64_t milliseconds = 0;  // That the cycles took.
};

// Has every device of the class deliver or take frames once, so that the drivers and the system
// have made the threads and buffers that they keep for the life of the process.
void TouchEveryDevice(const SoakClass& type, Post& post);

// Answers the cycles that failed to create or start the object, on that device.
CycleFailures RunCycles(const SoakClass& type, int32_t device, int cycles, Post& post);

}  // namespace zd::soak
