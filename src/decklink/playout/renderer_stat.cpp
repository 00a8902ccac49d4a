/*
 * Publishes figures about the frames that were put out as attributes of a statistics node. For
 * each frame a due reset comes first, then the breaks against the frame before, then media times,
 * synchronisation and the comparison with the hardware clock. What is known of the running stream
 * sits in one object, so that a reset can replace it whole. The order matters: the reset notes the
 * rates that later steps calculate with, and the break count sets the origin for the sync offset.
 */
#include "decklink/playout/renderer_stat.h"

#include "foundation/media_time.h"
#include "foundation/rounding.h"
#include "foundation/sdk_frame.h"
#include "foundation/text.h"
#include "foundation/video_props.h"
#include "media/timecode/timecode.h"

#include <bit>

namespace zd::decklink::playout {
namespace {

// A request works once, because the reset removes this attribute along with the others.
constexpr Setting<bool> kResetRequest{L"reset", false};
constexpr Setting<int32_t> kResets{L"reset_counter", 0};
constexpr std::wstring_view kQueueOverflows = L"buffer.overflow";
constexpr std::wstring_view kBreaks = L"breaks";
constexpr std::wstring_view kDuplicates = L"dups";
constexpr std::wstring_view kPauses = L"pauses";
constexpr std::wstring_view kSkipped = L"skipped";
constexpr std::wstring_view kAdded = L"added";
constexpr std::wstring_view kTimeBreaks = L"time_breaks";

// These go back to a visible 0. Other figures vanish at a reset until they are next set.
constexpr std::wstring_view kZeroedByReset[] = {
    kBreaks,     kDuplicates,  kPauses,      kSkipped,     kAdded,
    kTimeBreaks, kStatOver200, kStatOver166, kStatOver133, kStatUnder50};
// Other modules of the SDK write these.
constexpr std::wstring_view kKeptByReset[] = {L"path",
                                              L"audio_in_msec",
                                              L"audio_out_msec",
                                              L"audio_empty_in",
                                              L"audio_empty_out",
                                              L"audio.latency",
                                              L"audio_latency_msec",
                                              L"audio_period_msec",
                                              L"audio_buffer_msec",
                                              L"audio_drop"};

// A frame counts for the first whose flags it has.
constexpr std::pair<uint64_t, std::wstring_view> kMarks[] = {
    {kStreamBreak | kStreamStopped, kDuplicates},
    {kStreamBreak | kStreamPaused, kPauses},
    {kStreamBreak, kBreaks},
    {kSlotsSkipped, kSkipped},
    {kDuplicateFrame, kAdded},
};

// Tells 29.97 from 30, which are 0.03 apart, but lets rounding in a client's rate pass.
constexpr double kSameRate = 0.01;
// A larger jump of the source's times is closed up.
constexpr int64_t kLargestJump = 100 * kTicksPerMillisecond;
// In frame durations.
constexpr double kLongestHardwareStep = 1.9;

void ClearPublished(XMLNodeImpl& node) {
  // Both are read before the attributes are removed: the reset counter has to go on counting, and
  // an overflow count should reappear only where there was one.
  const int64_t resets = node.Get(kResets);
  const bool hasQueue = node.HasAttribute(kQueueOverflows);
  node.RemoveAttributesExcept(kKeptByReset);
  node.Set(kResets.key, resets + 1);
  if (hasQueue) node.Set(kQueueOverflows, 0);
  for (const std::wstring_view counter : kZeroedByReset) node.Set(counter, 0);
}

std::wstring_view LiveText(const OutgoingFrame& frame) {
  return !frame.IsLive() ? L"false" : frame.props.signalLocked ? L"locked" : L"true";
}

std::optional<int64_t> DelaySinceCapture(const OutgoingFrame& frame) {
  // A missing capture time and one of 0 are treated alike: there is no delay to show.
  const int64_t captured = FrameGetNamedValue(frame.buffer.Get(), kValueCaptureTime).value_or(0);
  if (captured <= 0) return std::nullopt;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // FILETIME holds its low half first, so on a little-endian machine its bytes are a 64-bit count
  // of 100-ns units. The capture time is taken to be on the same scale.
  return std::bit_cast<int64_t>(now) - captured;
}

// A client's times can be anything, so their difference may not fit.
double Difference(int64_t a, int64_t b) { return static_cast<double>(a) - static_cast<double>(b); }

// The last name stands for all later values too.
template <size_t kCount>
const wchar_t* NameOf(auto value, const wchar_t* const (&names)[kCount]) {
  // The cast makes negative values huge, so they get the last name too: of seven names, both 9 and
  // -1 pick index 6.
  return names[std::min<size_t>(static_cast<uint32_t>(value), kCount - 1)];
}

}  // namespace

void RendererStat::UpdateStatistics(const OutgoingFrame& frame, const StatNode& stat) {
  if (!stat.Node()) return;
  // Taken before any work, for stat_perf at the end measures the time spent here.
  const int64_t now = ClockNow(outputClock_);
  // Has to come before the first Set, since a reset removes what has been published.
  ResetIfDue(frame.props, *stat.Node());
  stat.Set(L"live", LiveText(frame));
  stat.Set(L"video", FormatVideoText(frame.props.video));
  stat.Set(L"audio", FormatAudioText(frame.props.audio));
  CountBreaks(frame, stat);

  const auto corrected =
      stream_.corrector.CorrectTime(frame.props.video, frame.times, kLargestJump);
  CountMedia(frame, corrected.stop, stat);
  // How far the frame's time runs ahead of the clock since the stream's origin: a start 10,000,000
  // units after it, with 9,800,000 on the clock, gives 200,000, or 20 ms. CountBreaks must have
  // run, as it sets both origins.
  const double syncOffset = Difference(frame.times.start, syncOrigin_) - ClockNow(syncClock_);
  stat.SetMilliseconds(L"vt_sync", syncOffset);
  CompareWithHardware(frame, stat);

  stream_.timing.UpdateTimingStatistics({.start = corrected.start,
                                         .duration = RateToDuration(frameRate_),
                                         .now = now,
                                         .syncOffset = RoundToInt64(syncOffset),
                                         .delay = DelaySinceCapture(frame)},
                                        stat);
  stat.SetMilliseconds(L"stat_perf", ClockNow(outputClock_) - now);
}

void RendererStat::ResetIfDue(const AVProps& props, XMLNodeImpl& node) {
  if (std::abs(props.video.rate - frameRate_) >= kSameRate || props.audio.rate != sampleRate_ ||
      node.Get(kResetRequest)) {
    // Forgets the previous frame, the totals and the last hardware time together, so nothing is
    // compared across the reset.
    stream_ = Stream();
    ClearPublished(node);
  }
  // Noted for every frame, so each rate is compared with the one just before: a drift in steps
  // below 0.01 never adds up to a reset.
  frameRate_ = props.video.rate;
  sampleRate_ = props.audio.rate;
}

void RendererStat::CountBreaks(const OutgoingFrame& frame, const StatNode& stat) {
  const FrameTimes& times = frame.times;
  // All flags of a row must be set. The rows that combine kStreamBreak with another flag stand
  // before the one with it alone, which would otherwise catch their frames.
  const auto* mark = std::ranges::find_if(
      kMarks, [&](const auto& row) { return (times.flags & row.first) == row.first; });
  if (mark != std::end(kMarks)) stat.Count(mark->second);

  // The first frame of a stream is not measured against the last one of the stream before.
  const FrameTimes previous = frame.StartsStream() ? FrameTimes{} : stream_.previous;
  stream_.previous = times;
  // Compared as frame numbers, so that a carry is no break: at 25 frames a second 00:00:00:24 is
  // 24 and 00:00:01:00 is 25. A repeated timecode does count.
  if (!IsAbsent(times.timecode) && !IsAbsent(previous.timecode) &&
      TimecodeToFrames(times.timecode, frameRate_) !=
          TimecodeToFrames(previous.timecode, frameRate_) + 1) {
    stat.Count(L"tc_breaks");
  }

  // A predecessor without position or length means a fresh start: the sync origin is set here and
  // no break is counted. Otherwise a gap or an overlap of a single unit is enough.
  if (previous.start < 1 && previous.stop == previous.start) {
    syncOrigin_ = times.start;
    ClockReset(syncClock_);
  } else if (previous.stop != times.start) {
    stat.Count(kTimeBreaks);
  }
}

// The video time is the corrected end of this frame, to match a sample total that already includes
// the frame's own sound.
void RendererStat::CountMedia(const OutgoingFrame& frame, int64_t videoTime, const StatNode& stat) {
  stream_.audioSamples += frame.SampleCount();
  // In 100-ns units: 1920 samples at 48000 a second make 400,000, or 40 ms. Without valid audio
  // the time is 0 and the rate is not divided by.
  const double audioTime =
      IsValidAudioProps(frame.props.audio)
          ? static_cast<double>(stream_.audioSamples) * kTicksPerSecond / sampleRate_
          : 0;
  stat.Set(L"video_frames", ++stream_.videoFrames);
  stat.SetSeconds(L"video_time", videoTime);
  stat.Set(L"audio_samples", stream_.audioSamples);
  stat.SetSeconds(L"audio_time", audioTime);
  stat.SetMilliseconds(L"av_sync", audioTime - videoTime);
}

void RendererStat::CompareWithHardware(const OutgoingFrame& frame, const StatNode& stat) {
  // Here 0 is a valid time, so a missing value is told by -1.
  const int64_t captured = FrameGetNamedValue(frame.buffer.Get(), kValueHardwareTime).value_or(-1);
  if (captured < 0) return;
  stat.SetMilliseconds(L"vh_sync", Difference(frame.times.start, captured));
  const std::optional<int64_t> before = std::exchange(stream_.lastHardwareTime, captured);
  const double duration = Difference(frame.times.stop, frame.times.start);
  // At 25 frames a second a frame lasts 400,000 units and the limit is 760,000. One lost frame
  // makes a step of 800,000 and counts, while ordinary jitter does not.
  if (before && captured - *before > kLongestHardwareStep * duration) stat.Count(L"hw_breaks");
}

// A 16:9 picture of 1920 by 1080 in UYVY, with the fourth scan name and the first aspect mode,
// reads 1920(3840)x1080(UYVY)@25.000p (16:9).
std::wstring FormatVideoText(const VideoProps& props) {
  constexpr const wchar_t* kScans[] = {L"A", L"iT", L"iB", L"p", L"INV", L"OF", L"ER"};
  constexpr const wchar_t* kAspectModes[] = {L"", L"I", L"L", L"C", L"N"};

  // Asked before validity, so that video switched off is told apart from an incomplete format,
  // which gives an empty text.
  if (props.format == eMVF_Disabled) return L"disabled";
  if (!IsPropsValid(props, Validity::Complete)) return {};
  const std::wstring aspect = props.aspectX != 0 && props.aspectY != 0
                                  ? Format(L" (%d:%d%ws)", props.aspectX, props.aspectY,
                                           NameOf(props.aspectMode, kAspectModes))
                                  : L"";
  return Format(L"%d(%d)x%d(%ws)@%.3f%ws%ws", props.width, props.rowBytes, props.height,
                FourCCToText(props.fourcc), props.rate, NameOf(props.scan, kScans), aspect);
}

}  // namespace zd::decklink::playout
