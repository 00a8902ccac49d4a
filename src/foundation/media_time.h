// Conversions between frame rates, durations, and counts of audio samples and bytes.
#pragma once

#include "interfaces/media_types.h"

namespace zd {

// Stands for a time that is not known.
inline constexpr int64_t kNoTime = INT64_MIN;

// A break that is neither a stop nor a pause.
constexpr bool StartsStream(const FrameTimes& times) {
  return (times.flags & kStreamStateMask) == kStreamBreak;
}

// Replaces a duration near a standard one with that, and answers its exact value.
double SnapFrameDuration(int64_t& duration, bool* matched = nullptr);

// The default serves for a rate that is not positive. All three snap to the standard durations.
double FrameDurationFromRate(double rate, double defaultDuration = 0);
int64_t RateToDuration(double rate, int64_t defaultDuration = 0);

enum class DurationOf { Frame, Field };

double PropsFrameDuration(const VideoProps& props, DurationOf unit = DurationOf::Frame,
                          double defaultDuration = 0);

bool IsValidAudioProps(const AudioProps& props);

// The request with its unset channels, rate and bits taken from a valid source. A request that
// disables the audio stays as it is.
AudioProps MergeAudioProps(const AudioProps& requested, const AudioProps& source);

// All 0 for props that are not valid. A block is one sample of every channel.
int32_t AudioBytesPerSample(const AudioProps& props);
int32_t AudioBlockBytes(const AudioProps& props);
int64_t AudioSamplesFromTime(const AudioProps& props, int64_t time);
int64_t AudioBytesFromTime(const AudioProps& props, int64_t time);
int64_t AudioTimeFromSamples(const AudioProps& props, int64_t samples);

enum class Rounding { Down, Up };

// Exact, in integers, for any sample rate; a count beyond the 64-bit range saturates.
int64_t TimeToAudioSamples(int64_t time, const AudioProps& props,
                           Rounding rounding = Rounding::Down);

// The rate bits of a FrameTimecode.
uint32_t TimecodeRateFlags(int framesPerSecond, bool dropFrame);

// 1 when both are 0.
int64_t Gcd64(int64_t a, int64_t b);

}  // namespace zd
