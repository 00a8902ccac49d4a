/*
 * Gives each captured frame its times and timecode. Stamp keeps the local time of day and the
 * first readable hardware time as origins, feeds the sample count, rate and hardware time to the
 * timeline, and only then asks for a timecode, which needs those times. A timecode from the card
 * wins; otherwise one is derived from the kept time of day. The origins are set once and never
 * cleared, so a new run needs a fresh FrameClock.
 */
#include "decklink/capture/frame_clock.h"

#include "decklink/capture/settings.h"
#include "decklink/common/format_maps.h"
#include "decklink/common/timecode_format.h"
#include "foundation/sdk_frame.h"
#include "foundation/video_format.h"

#include <bit>

namespace zd::decklink::capture {
namespace {

TimeOfDay LocalTimeOfDay() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

int64_t SystemTime() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // FILETIME stores its low half first, so on a little-endian machine its bits already form the
  // 64-bit count of 100 ns units.
  return std::bit_cast<int64_t>(now);
}

std::optional<HardwareTime> ReadHardwareTime(IDeckLinkVideoInputFrame* video) {
  HardwareTime read;
  if (!video ||
      FAILED(video->GetHardwareReferenceTimestamp(kTicksPerSecond, &read.time, &read.duration))) {
    return std::nullopt;
  }
  return read;
}

std::optional<CardTimecode> ReadCardTimecode(IDeckLinkVideoInputFrame& video,
                                             std::span<const TimecodeFormat> formats) {
  // The order of the formats is the order of preference: the first that yields all its components
  // wins.
  for (const TimecodeFormat format : formats) {
    ComPtr<IDeckLinkTimecode> found;
    CardTimecode card;
    if (SUCCEEDED(video.GetTimecode(format, found.Put())) && found &&
        SUCCEEDED(found->GetComponents(&card.hours, &card.minutes, &card.seconds, &card.frames))) {
      card.dropFrame = found->GetFlags() & kCardDropFrame;
      return card;
    }
  }
  return std::nullopt;
}

}  // namespace

FrameClock::FrameClock(DisplayMode mode) : rate_(FormatFrameRate(FormatFromDisplayMode(mode))) {}

FrameTimes FrameClock::Stamp(const Arrival& arrival, const XMLNodeImpl& settings,
                             IMFrame_I& frame) {
  using Clock = CaptureTimeline::Clock;
  if (!firstTimeOfDay_) firstTimeOfDay_ = LocalTimeOfDay();

  const auto hardware = ReadHardwareTime(arrival.video.Get());
  if (hardware) {
    // Later frames count from here: a first reading of 5000 is noted as 0, and a later 5400 as
    // 400.
    if (!firstHardwareTime_) firstHardwareTime_ = hardware->time;
    FrameSetNamedValue(&frame, kValueHardwareTime, hardware->time - *firstHardwareTime_);
  }
  if (arrival.video) FrameSetNamedValue(&frame, kValueCaptureTime, SystemTime());

  const int32_t samples = arrival.audio ? arrival.audio->GetSampleFrameCount() : 0;
  FrameTimes times = timeline_.Next({samples, rate_, hardware},
                                    settings.Get(kHardwareTime) ? Clock::Hardware : Clock::Audio);
  times.timecode = arrival.video ? ReadTimecode(*arrival.video, times, settings) : kNoTimecode;
  times.flags = kLiveFrame;
  return times;
}

FrameTimecode FrameClock::ReadTimecode(IDeckLinkVideoInputFrame& video, const FrameTimes& times,
                                       const XMLNodeImpl& settings) {
  const auto formats = CaptureTimecodeFormats(settings.Get(kTimecodeFormat));
  if (const auto card = ReadCardTimecode(video, formats)) {
    return timecode_.FromCard(*card, times, rate_);
  }
  const bool dropFrame = settings.Get(kTimecodeDropFrameOverride, settings.Get(kDropFrameTimecode));
  // Stamp has filled firstTimeOfDay_ before it calls this, so the dereference holds.
  return timecode_.FromClock(*firstTimeOfDay_, times, rate_, dropFrame);
}

}  // namespace zd::decklink::capture
