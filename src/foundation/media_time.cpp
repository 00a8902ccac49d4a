#include "foundation/media_time.h"

#include "foundation/rounding.h"
#include "foundation/video_props.h"

#include <utility>

namespace zd {
namespace {

struct StandardDuration {
  int64_t lowest;
  int64_t highest;
  double exact;
};

constexpr double kSecond = kTicksPerSecond;

constexpr StandardDuration kStandardDurations[] = {
    {166600, 166700, kSecond / 60},           {166800, 166900, kSecond * 1001 / 60000},
    {199950, 200050, kSecond / 50},           {333300, 333400, kSecond / 30},
    {333600, 333700, kSecond * 1001 / 30000}, {399950, 400050, kSecond / 25},
    {416600, 416700, kSecond / 24},           {417000, 417200, kSecond * 1001 / 24000},
};

constexpr int32_t kLowestSampleRate = 3201;

}  // namespace

double SnapFrameDuration(int64_t& duration, bool* matched) {
  const auto* standard = std::ranges::find_if(kStandardDurations, [&](const auto& window) {
    return duration >= window.lowest && duration <= window.highest;
  });
  const bool found = standard != std::end(kStandardDurations);
  if (matched) *matched = found;
  if (!found) return static_cast<double>(duration);
  duration = RoundToInt64(standard->exact);
  return standard->exact;
}

double FrameDurationFromRate(double rate, double defaultDuration) {
  const double duration = rate > 0 ? kSecond / rate : defaultDuration;
  int64_t rounded = RoundToInt64(duration);
  bool matched = false;
  const double snapped = SnapFrameDuration(rounded, &matched);
  return matched ? snapped : duration;
}

int64_t RateToDuration(double rate, int64_t defaultDuration) {
  int64_t duration = rate > 0 ? RoundToInt64(kSecond / rate) : defaultDuration;
  SnapFrameDuration(duration);
  return duration;
}

double PropsFrameDuration(const VideoProps& props, DurationOf unit, double defaultDuration) {
  double duration = FrameDurationFromRate(props.rate);
  if (unit == DurationOf::Field && FormatScanSign(props) != 0) duration /= 2;
  return duration > 0 ? duration : defaultDuration;
}

bool IsValidAudioProps(const AudioProps& props) {
  constexpr int32_t kWidths[] = {16, 20, 24, 32, kFloatBits};
  return props.channels >= 1 && props.channels <= kMaxAudioChannels &&
         props.rate >= kLowestSampleRate && std::ranges::count(kWidths, props.bits) != 0;
}

AudioProps MergeAudioProps(const AudioProps& requested, const AudioProps& source) {
  if (!IsValidAudioProps(source)) return requested == AudioProps{} ? source : requested;
  if (requested.channels < 0) return requested;
  return {.channels = requested.channels != 0 ? requested.channels : source.channels,
          .rate = requested.rate > 0 ? requested.rate : source.rate,
          .bits = requested.bits != 0 ? requested.bits : source.bits,
          .channelMask = requested.channelMask};
}

int32_t AudioBytesPerSample(const AudioProps& props) {
  return IsValidAudioProps(props) ? (std::abs(props.bits) + 7) / 8 : 0;
}

int32_t AudioBlockBytes(const AudioProps& props) {
  return AudioBytesPerSample(props) * props.channels;
}

int64_t AudioSamplesFromTime(const AudioProps& props, int64_t time) {
  if (!IsValidAudioProps(props)) return 0;
  return RoundToInt64(static_cast<double>(props.rate) * time / kSecond);
}

int64_t AudioBytesFromTime(const AudioProps& props, int64_t time) {
  return RoundToInt64(static_cast<double>(AudioSamplesFromTime(props, time)) *
                      AudioBlockBytes(props));
}

int64_t AudioTimeFromSamples(const AudioProps& props, int64_t samples) {
  return IsValidAudioProps(props) ? RoundToInt64(samples * kSecond / props.rate) : 0;
}

int64_t TimeToAudioSamples(int64_t time, const AudioProps& props, Rounding rounding) {
  const int64_t bias = rounding == Rounding::Up ? kTicksPerSecond - 1 : 0;
  // Below a second the product stays far inside 64 bits, whatever the rate.
  const int64_t fraction = (time % kTicksPerSecond * props.rate + bias) / kTicksPerSecond;
  int64_t whole = 0;
  int64_t samples = 0;
  // Rates come from clients without an upper bound, so a count beyond 64 bits saturates.
  if (__builtin_mul_overflow(time / kTicksPerSecond, props.rate, &whole) ||
      __builtin_add_overflow(whole, fraction, &samples)) {
    return (time < 0) != (props.rate < 0) ? INT64_MIN : INT64_MAX;
  }
  return samples;
}

uint32_t TimecodeRateFlags(int framesPerSecond, bool dropFrame) {
  constexpr int kHighestFrameCount = 45;
  const bool countsFields = framesPerSecond > kHighestFrameCount;
  const uint32_t flags = countsFields ? kTimecodeFieldRate : 0;
  switch (countsFields ? framesPerSecond / 2 : framesPerSecond) {
    case 24: return flags | kTimecodeRate24;
    case 25: return flags | kTimecodeRate25;
    case 30: return flags | kTimecodeRate30 | (dropFrame ? kTimecodeDropFrame : 0);
    default: return flags;
  }
}

int64_t Gcd64(int64_t a, int64_t b) {
  // The remainder by -1 is 0, but computing it traps for the lowest value.
  while (b != 0) a = std::exchange(b, b == -1 ? 0 : a % b);
  return a != 0 ? a : 1;
}

}  // namespace zd
