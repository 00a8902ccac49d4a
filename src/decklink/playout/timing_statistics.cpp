/*
 * Turns the times of successive frames into averages, deviations, extremes and counters in the
 * statistics node. Each measure has its own window, which is summarised before the new value
 * enters it, so a frame is judged against those before it. The first frame only sets the starting
 * point, as an interval needs two.
 */
#include "decklink/playout/timing_statistics.h"

#include "foundation/rounding.h"

#include <numeric>

namespace zd::decklink::playout {
namespace {

// In frame durations.
constexpr std::pair<double, std::wstring_view> kLongIntervals[] = {
    {2, kStatOver200}, {1.66666, kStatOver166}, {1.3333, kStatOver133}};

constexpr size_t kFewestDelaysForOutliers = 17;
constexpr double kOutlierFactor = 4;

double RateOf(double interval) { return interval > 0 ? kTicksPerSecond / interval : -1; }

void CountUnevenInterval(int64_t interval, int64_t duration, const StatNode& stat) {
  // The factors run from long to short and the first match ends the search, so an interval raises
  // one counter at most. At a duration of 400,000 the limits are 800,000, 666,664 and 533,320, and
  // an interval of 700,000 counts only as kStatOver166.
  for (const auto& [factor, counter] : kLongIntervals) {
    if (interval >= RoundToInt64(factor * duration)) return stat.Count(counter);
  }
  if (interval <= duration / 2) stat.Count(kStatUnder50);
}

}  // namespace

std::optional<TimingStatistics::Window::Summary> TimingStatistics::Window::Summarise() const {
  if (Count() < 2) return std::nullopt;
  const auto values = std::span(values_).first(Count());
  const double mean = std::reduce(values.begin(), values.end()) / Count();
  double squares = 0;
  for (const double value : values) squares += (value - mean) * (value - mean);
  const auto [least, most] = std::ranges::minmax(values);
  // Dividing by one less than the count gives the deviation of a sample, and is why two values are
  // needed.
  return Summary{mean, std::sqrt(squares / (Count() - 1)), least, most};
}

void TimingStatistics::UpdateTimingStatistics(const FrameTiming& frame, const StatNode& stat) {
  // The start is stored even for the first frame, so that the window holds at least two starts,
  // and the divisor below is at least 1, once the early return is passed.
  starts_.Add(frame.start);
  const std::optional<int64_t> before = std::exchange(lastOutputTime_, frame.now);
  if (!before) return;

  AddInterval(frame.now - *before, frame.duration, stat);
  AddSyncOffset(frame.syncOffset, stat);
  if (frame.delay && *frame.delay >= 0) AddDelay(*frame.delay, stat);
  // Five starts that span 1,600,000 units have four gaps of 400,000, which makes 25 frames per
  // second.
  stat.Set(L"fps_desired", RateOf((frame.start - starts_.Oldest()) / (starts_.Count() - 1)));
}

void TimingStatistics::AddInterval(int64_t interval, int64_t duration, const StatNode& stat) {
  if (const auto intervals = intervals_.Summarise()) {
    stat.Set(L"fps_avg", RateOf(intervals->mean));
    stat.SetMilliseconds(L"jitter", intervals->deviation);
    stat.SetMilliseconds(L"min_time", intervals->least);
    stat.SetMilliseconds(L"max_time", intervals->most);
    CountUnevenInterval(interval, duration, stat);
  }
  intervals_.Add(interval);
}

void TimingStatistics::AddSyncOffset(int64_t offset, const StatNode& stat) {
  if (const auto offsets = syncOffsets_.Summarise()) {
    stat.SetMilliseconds(L"avg_sync_offset", offsets->mean);
    stat.SetMilliseconds(L"stddev_sync_offset", offsets->deviation);
    stat.SetMilliseconds(L"min_time_offset", offsets->least);
    stat.SetMilliseconds(L"max_time_offset", offsets->most);
  }
  syncOffsets_.Add(offset);
}

void TimingStatistics::AddDelay(int64_t delay, const StatNode& stat) {
  if (const auto delays = delays_.Summarise()) {
    stat.SetMilliseconds(L"delay_avg", delays->mean);
    stat.SetMilliseconds(L"delay_stddev", delays->deviation);
    stat.SetMilliseconds(L"delay_min", delays->least);
    stat.SetMilliseconds(L"delay_max", delays->most);
    // A mean of few delays says little, so outliers count only once 17 are in the window. With a
    // mean of 500,000, a delay above 2,000,000 is one.
    if (delays_.Count() >= kFewestDelaysForOutliers && delay > kOutlierFactor * delays->mean) {
      stat.Count(L"delay_x4");
    }
  }
  delays_.Add(delay);
}

}  // namespace zd::decklink::playout
