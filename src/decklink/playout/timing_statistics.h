// How evenly frames leave the renderer, over the latest 128 of them.
#pragma once

#include "decklink/playout/stat_node.h"

#include <array>

namespace zd::decklink::playout {

// The counters of intervals that were too long or too short.
inline constexpr std::wstring_view kStatOver200 = L"time_over_200";
inline constexpr std::wstring_view kStatOver166 = L"time_over_166";
inline constexpr std::wstring_view kStatOver133 = L"time_over_133";
inline constexpr std::wstring_view kStatUnder50 = L"time_less_50";

// In 100-ns units.
struct FrameTiming {
  int64_t start = 0;     // On the corrected timeline.
  int64_t duration = 0;  // What the stream's rate asks for.
  int64_t now = 0;       // On any steady clock.
  int64_t syncOffset = 0;
  std::optional<int64_t> delay;  // Since the frame was captured.
};

class TimingStatistics {
 public:
  // Means and extremes are those of the frames before this one.
  void UpdateTimingStatistics(const FrameTiming& frame, const StatNode& stat);

 private:
  class Window {
   public:
    struct Summary {
      double mean;
      double deviation;  // Of a sample.
      double least;
      double most;
    };

    void Add(double value) { values_[added_++ % values_.size()] = value; }
    size_t Count() const { return std::min(added_, values_.size()); }
    // The window is not empty.
    double Oldest() const { return values_[(added_ - Count()) % values_.size()]; }
    // Needs two values.
    std::optional<Summary> Summarise() const;

   private:
    std::array<double, 128> values_{};
    size_t added_ = 0;
  };

  void AddInterval(int64_t interval, int64_t duration, const StatNode& stat);
  void AddSyncOffset(int64_t offset, const StatNode& stat);
  void AddDelay(int64_t delay, const StatNode& stat);

  std::optional<int64_t> lastOutputTime_;
  Window starts_;
  Window intervals_;
  Window syncOffsets_;
  Window delays_;
};

}  // namespace zd::decklink::playout
