#include "foundation/cpu_speed.h"

#include "foundation/clock.h"
#include "interfaces/media_types.h"
#include "platform/com/registry_key.h"

#include <mmsystem.h>
#include <x86intrin.h>

namespace zd {
namespace {

// Time-stamp cycles for each microsecond of a sleep, timed by a clock in 100-ns units.
template <class Now>
std::optional<uint32_t> Measure(DWORD milliseconds, Now now) {
  const int64_t start = now();
  const uint64_t startCycles = __rdtsc();
  Sleep(milliseconds);
  const int64_t elapsed = now() - start;
  const uint64_t cycles = __rdtsc() - startCycles;
  if (elapsed <= 0) return std::nullopt;
  return static_cast<uint32_t>(cycles * (kTicksPerMillisecond / 1000) / elapsed);
}

}  // namespace

std::optional<uint32_t> GetCpuMHz(CpuSpeedSource source) {
  if (source == CpuSpeedSource::RegistryFirst) {
    RegistryKey key;
    key.Open(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0");
    if (const uint32_t megahertz = key.ReadDword(L"~MHz").value_or(0)) return megahertz;
  }
  const PreciseClock clock;
  if (const auto megahertz = Measure(10, [&] { return ClockNow(clock); })) return megahertz;
  return Measure(40, [] { return timeGetTime() * kTicksPerMillisecond; });
}

}  // namespace zd
