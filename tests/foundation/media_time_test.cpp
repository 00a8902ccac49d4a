/*
 * Tests the arithmetic between frame rates, durations in ticks of 100 ns, and audio sample or byte
 * counts. Expected values sit on the edges: the ends of the snapping window, exact halves, invalid
 * properties and results beyond 64 bits. The timecode flags and the greatest common divisor are
 * covered at the end.
 */
#include "foundation/media_time.h"

#include "foundation/video_props.h"

#include <gtest/gtest.h>

namespace zd::test {
namespace {

constexpr AudioProps kStereo24 = {.channels = 2, .rate = 48000, .bits = 24};

TEST(FrameDuration, SnapsWithinItsWindowOnly) {
  const struct {
    int64_t given;
    int64_t snapped;
    // The window around 1e7 / 60 takes in 166600 and 166700, but not the values one tick further
    // out. The integer duration is rounded, while the returned value keeps the fraction.
    double exact;
  } cases[] = {{166599, 166599, 166599},   {166600, 166667, 1e7 / 60},
               {166700, 166667, 1e7 / 60}, {166701, 166701, 166701},
               {333366, 333333, 1e7 / 30}, {417200, 417083, 1001e7 / 24000}};
  for (const auto& c : cases) {
    int64_t duration = c.given;
    bool matched = false;
    EXPECT_DOUBLE_EQ(SnapFrameDuration(duration, &matched), c.exact);
    EXPECT_EQ(duration, c.snapped);
    EXPECT_EQ(matched, c.given != c.snapped);
  }
}

TEST(FrameDuration, FollowsFromARateOrTheDefault) {
  EXPECT_EQ(RateToDuration(29.97), 333667);
  // A rate of 0 selects the default, which is snapped as well: 400010 becomes 400000.
  EXPECT_EQ(RateToDuration(0, 400010), 400000);
  // The quotient of about 1e307 does not fit into 64 bits and is clamped.
  EXPECT_EQ(RateToDuration(1e-300), INT64_MAX);
  EXPECT_DOUBLE_EQ(FrameDurationFromRate(59.94), 1001e7 / 60000);
  EXPECT_DOUBLE_EQ(FrameDurationFromRate(7), 1e7 / 7);
  // An interlaced frame of 400000 ticks has two fields of 200000; a progressive one has no
  // separate fields and gives its full duration.
  EXPECT_EQ(PropsFrameDuration(VideoPropsFromFormat(eMVF_HD1080_50i), DurationOf::Field), 200000);
  EXPECT_EQ(PropsFrameDuration(VideoPropsFromFormat(eMVF_HD1080_25p), DurationOf::Field), 400000);
  EXPECT_EQ(PropsFrameDuration({}, DurationOf::Frame, 5), 5);
}

TEST(AudioTime, RoundsHalfAwayFromZero) {
  // 333667 * 48000 / 1e7 is 1601.6, hence 1602. In the next case -500 ticks at 10000 Hz are
  // exactly -0.5 samples, which go to -1.
  EXPECT_EQ(AudioSamplesFromTime(kStereo24, 333667), 1602);
  EXPECT_EQ(AudioSamplesFromTime({1, 10000, 16}, -500), -1);
  EXPECT_EQ(AudioBytesFromTime(kStereo24, kTicksPerSecond), 288000);
  // 20-bit samples occupy three bytes, so the result equals that for 24 bits: 48000 * 2 * 3.
  EXPECT_EQ(AudioBytesFromTime({2, 48000, 20}, kTicksPerSecond), 288000);
  EXPECT_EQ(AudioTimeFromSamples(kStereo24, 2), 417);
}

TEST(AudioTime, IsZeroForPropsThatAreNotValid) {
  for (const AudioProps& props : {AudioProps{0, 48000, 16},
                                  {33, 48000, 16},
                                  {2, 3200, 16},
                                  {2, 48000, 8},
                                  {2, 48000, -16},
                                  {2, 48000, INT32_MIN}}) {
    EXPECT_EQ(AudioBytesFromTime(props, kTicksPerSecond), 0);
    EXPECT_EQ(AudioTimeFromSamples(props, 48000), 0);
  }
}

TEST(AudioTime, SampleCountsStayExactForCenturies) {
  EXPECT_EQ(TimeToAudioSamples(1, kStereo24), 0);
  EXPECT_EQ(TimeToAudioSamples(1, kStereo24, Rounding::Up), 1);
  // The product of time and rate, about 4.8e21, exceeds 64 bits, and a double could not hold the
  // one extra tick that rounds the count up.
  EXPECT_EQ(TimeToAudioSamples(10'000'000'000 * kTicksPerSecond + 1, kStereo24, Rounding::Up),
            480'000'000'000'001);
}

TEST(AudioTime, SampleCountsSaturateInsteadOfWrapping) {
  struct Case {
    int64_t time;
    int32_t rate;
    int64_t samples;
  };
  constexpr int64_t kLongest = INT64_MAX / kTicksPerSecond;
  // Two negative factors saturate at the positive end. In the last case, 922337111451 whole
  // seconds give 9223372036847111451 samples, which still fits; the remaining 9999999 ticks add
  // about as many samples again, but there is room for just 7664356.
  constexpr Case kCases[] = {
      {INT64_MAX, kTicksPerSecond, INT64_MAX},  // the largest count that fits, still exact
      {INT64_MAX, 1, kLongest},
      {INT64_MAX, kTicksPerSecond + 1, INT64_MAX},
      {INT64_MAX, INT32_MAX, INT64_MAX},
      {INT64_MIN, INT32_MAX, INT64_MIN},
      {INT64_MAX, INT32_MIN, INT64_MIN},
      {INT64_MIN, INT32_MIN, INT64_MAX},
      {9'223'371'114'519'999'999, kTicksPerSecond + 1, INT64_MAX},  // only the sum overflows
  };
  for (const auto& [time, rate, samples] : kCases) {
    EXPECT_EQ(TimeToAudioSamples(time, {.channels = 2, .rate = rate, .bits = 16}), samples)
        << time << " at " << rate;
  }
}

TEST(TimecodeRate, NamesFamilyFieldRateAndDropFrame) {
  // 321 is 256 + 64 + 1 and 288 is 256 + 32: although all four calls pass true, the lowest bit
  // appears at 60 alone. A rate of 29 yields no flags.
  EXPECT_EQ(TimecodeRateFlags(60, true), 321U);
  EXPECT_EQ(TimecodeRateFlags(50, true), 288U);
  EXPECT_EQ(TimecodeRateFlags(24, true), 16U);
  EXPECT_EQ(TimecodeRateFlags(29, true), 0U);
}

TEST(Gcd, IsDefinedForEveryPair) {
  EXPECT_EQ(Gcd64(1080, 1920), 120);
  EXPECT_EQ(Gcd64(7, 0), 7);
  // Two zeros give 1, so the result can be used as a divisor.
  EXPECT_EQ(Gcd64(0, 0), 1);
  // The remainder of INT64_MIN by -1 overflows in C++, so this pair must not reach a plain
  // division. The result may be negative.
  EXPECT_EQ(Gcd64(INT64_MIN, -1), -1);
}

}  // namespace
}  // namespace zd::test
