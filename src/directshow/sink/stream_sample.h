// A media sample together with the circumstances in which it arrived.
#pragma once

#include "directshow/sink/accepted_types.h"

namespace zd {

enum class SegmentState { Continuing, New, Resumed };

struct Segment {
  SegmentState state = SegmentState::New;
  int64_t start = 0;
};

struct StreamSample {
  StreamFormat format;
  Segment segment;
  int64_t now = 0;  // The stream time; 0 without a clock, and until the filter first runs.
  bool live = false;

  std::span<const uint8_t> buffer;
  size_t length = 0;     // The part of the buffer that is filled.
  int64_t duration = 0;  // As the sample states it.
  FrameTimes times;      // On the segment's timeline, and not negative.
};

// Fills in the last four fields. False for a sample that is malformed, lies before the start of the
// stream, or is audio without data.
bool ReadSampleProps(IMediaSample& sample, StreamSample& arrived);

// Truncated, and free of overflow.
constexpr int64_t SamplesToTime(int64_t samples, int64_t rate) {
  return samples / rate * kTicksPerSecond + samples % rate * kTicksPerSecond / rate;
}

}  // namespace zd
