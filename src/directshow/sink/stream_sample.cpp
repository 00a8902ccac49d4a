/*
 * Turns the data pointer, length and times of a media sample into checked values on the segment's
 * timeline. The caller must have filled in the format, segment and live flag before
 * ReadSampleProps, which works from them and returns false at the first thing that makes the
 * sample unusable.
 */
#include "directshow/sink/stream_sample.h"

#include <algorithm>

namespace zd {
namespace {

constexpr int64_t kEarliestStop = -40 * kTicksPerMillisecond;

// Times come from drivers. Within this bound, their sums and differences cannot overflow.
int64_t Bounded(int64_t time) {
  constexpr int64_t kLimit = INT64_MAX / 16;
  return std::clamp(time, -kLimit, kLimit);
}

bool ReadData(IMediaSample& sample, StreamSample& arrived) {
  BYTE* bytes = nullptr;
  const LONG size = sample.GetSize();
  const LONG length = sample.GetActualDataLength();
  if (FAILED(sample.GetPointer(&bytes)) || !bytes || length < 0 || length > size) return false;
  arrived.buffer = {bytes, static_cast<size_t>(size)};
  arrived.length = length;
  return true;
}

// A sample without times starts at 0; one without a stop lasts for `duration`.
FrameTimes ReadTimes(IMediaSample& sample, int64_t duration) {
  REFERENCE_TIME start = 0, stop = 0;
  const HRESULT stated = sample.GetTime(&start, &stop);
  start = SUCCEEDED(stated) ? Bounded(start) : 0;
  stop = Bounded(stop);
  // Also covers a start without a stop, which GetTime reports with a success code other than S_OK.
  // The repaired times are written back to the sample without the segment's offset.
  if (stated != S_OK || stop <= start) {
    stop = start + std::max<int64_t>(duration, 1);
    sample.SetTime(&start, &stop);
  }
  return {.start = start, .stop = stop, .timecode = {.flags = kTimecodeAbsent}};
}

}  // namespace

bool ReadSampleProps(IMediaSample& sample, StreamSample& arrived) {
  if (!ReadData(sample, arrived)) return false;
  const WAVEFORMATEX& wave = arrived.format.wave;
  const bool isAudio = wave.nBlockAlign != 0;
  if (isAudio && arrived.length == 0) return false;

  const auto samples = static_cast<int64_t>(isAudio ? arrived.length / wave.nBlockAlign : 0);
  FrameTimes times = ReadTimes(sample, isAudio ? SamplesToTime(samples, wave.nSamplesPerSec) : 0);
  // Tested before the segment's start is added: a sample from -30 to -10 ms passes, and in a
  // segment that starts at 100 ms it lies at 70 to 90 ms.
  if (times.stop < kEarliestStop) return false;
  arrived.duration = times.stop - times.start;

  times.start += Bounded(arrived.segment.start);
  times.stop += Bounded(arrived.segment.start);
  if (times.stop < 0) return false;
  times.start = std::max<int64_t>(times.start, 0);
  // Clipping at 0 can leave nothing, so at least one tick remains; the duration above stays
  // unclipped.
  times.stop = std::max(times.stop, times.start + 1);
  if (arrived.segment.state != SegmentState::Continuing) times.flags |= kStreamBreak;
  if (arrived.live) times.flags |= kLiveFrame;
  arrived.times = times;
  return true;
}

}  // namespace zd
