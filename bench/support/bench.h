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

using Copy = void (*)(void* to, const void* from, size_t bytes);

// A copy of each picture of a live stream, from memory that a card just filled into a frame that
// another thread takes next, so that neither side is in the cache: each call copies the next of
// more pictures than the cache holds. Between two warm blocks memcpy runs at cache speed, which no
// copy that streams its stores past the cache can reach.
Work CopyOfStream(size_t bytes, Copy copy = nullptr);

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
