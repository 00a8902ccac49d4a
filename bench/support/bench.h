// Timing for the benchmarks. Machines are noisy, so only ratios from one run are reported, and each
// time is the best of many.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace zd::bench {

using Work = std::function<void()>;

// The shortest time of one call.
double Seconds(const Work& work);

// The time of the work over the time of the reference, measured in turns.
double Ratio(const Work& work, const Work& reference);

// A memcpy between two warm blocks: the reference of most bars.
Work Memcpy(size_t bytes);

// Calls of operator new in this program (not in a DLL) during the work, after one warm-up call.
size_t Allocations(const Work& work);

// Hands a time from a native benchmark to a Windows one later in the same run.
void PublishSeconds(const std::string& name, double seconds);
double PublishedSeconds(const std::string& name);

// Prints a figure beside its bar.
void AtMost(const std::string& what, double measured, double bar);
void AtLeast(const std::string& what, double measured, double bar);

// What main answers: 1 when a bar was missed.
int ExitCode();

}  // namespace zd::bench
