/*
 * Keeps a window of the latest clock and audio pairs and maps a clock time along a line that
 * starts at the oldest pair. The slope is the mean of the latest ratios, each measured against the
 * pair that was oldest when its point came in. While there are too few ratios, the slope is taken
 * as 1.
 */
#include "directshow/sink/audio_clock_map.h"

#include "foundation/rounding.h"

#include <numeric>

namespace zd {
namespace {

constexpr size_t kCapacity = 100;
constexpr size_t kFewestPointsForRatio = 3;
constexpr size_t kFewestTrustedRatios = 8;

template <class T>
void Remember(std::deque<T>& latest, T value) {
  latest.push_back(value);
  if (latest.size() > kCapacity) latest.pop_front();
}

}  // namespace

bool AudioClockMap::AddPoint(int64_t clock, int64_t audio) {
  std::scoped_lock lock(lock_);
  if (!points_.empty() && (points_.back().clock > clock || points_.back().audio > audio)) {
    return false;
  }
  Remember(points_, {clock, audio});

  const Point& oldest = points_.front();
  // Points with equal clock times are accepted, so the division needs this check.
  if (points_.size() >= kFewestPointsForRatio && clock != oldest.clock) {
    Remember(ratios_, static_cast<double>(audio - oldest.audio) / (clock - oldest.clock));
  }
  return true;
}

int64_t AudioClockMap::MapClock(int64_t clock) const {
  std::shared_lock lock(lock_);
  if (points_.empty()) return clock;
  const Point& oldest = points_.front();
  const int64_t elapsed = clock - oldest.clock;
  if (ratios_.size() < kFewestTrustedRatios) return oldest.audio + elapsed;
  const double sum = std::accumulate(ratios_.begin(), ratios_.end(), 0.0);
  // With the oldest pair at 1000 and 500 and a mean ratio of 1.01, clock 2000 maps to 500 + 1010 =
  // 1510.
  return oldest.audio + RoundToInt64(elapsed * sum / ratios_.size());
}

void AudioClockMap::Clear() {
  std::scoped_lock lock(lock_);
  points_.clear();
  ratios_.clear();
}

}  // namespace zd
