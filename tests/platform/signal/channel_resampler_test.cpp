/*
 * Feeds sines and noise through the streaming resampler and measures the result by its error power
 * or by exact equality. One helper pushes a block through an existing resampler and another wraps
 * it with a fresh one, so a test can compare a stream with history against one without. Setup has
 * to come before the first block, and the output size has to be asked before each run, since
 * running moves the stream on.
 */
#include "platform/signal/channel_resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace zd {
namespace {

constexpr double kGain = 0.98;

template <class Sample>
std::vector<Sample> Feed(ChannelResampler<Sample>& resampler, std::span<const Sample> input) {
  // OutputCount must predict exactly what the next Run writes, because the buffer is sized from it
  // and the returned count is checked against it.
  std::vector<Sample> output(resampler.OutputCount(input.size()));
  const Sample* from = input.data();
  Sample* to = output.data();
  EXPECT_EQ(resampler.Run({&from, 1}, input.size(), {&to, 1}), output.size());
  return output;
}

template <class Sample>
std::vector<Sample> Resample(const std::vector<Sample>& input, RatePair rates,
                             InstructionSet set = BestInstructionSet()) {
  ChannelResampler<Sample> resampler(set);
  resampler.Setup(rates, 1);
  return Feed<Sample>(resampler, input);
}

std::vector<float> Sine(double frequency, double rate, size_t count, double amplitude = 1) {
  std::vector<float> samples(count);
  for (size_t i = 0; i < count; ++i) {
    samples[i] = amplitude * std::sin(2 * std::numbers::pi * frequency * i / rate);
  }
  return samples;
}

// The power of the difference against a full-scale sine, after the filter has settled.
double ErrorDecibels(const std::vector<float>& actual, const std::vector<float>& expected) {
  constexpr size_t kSettling = 1000;
  double power = 0;
  for (size_t i = kSettling; i < actual.size(); ++i) power += std::pow(actual[i] - expected[i], 2);
  // A full-scale sine has a mean square of one half, hence the factor 2: a constant error of 0.001
  // gives 10 * log10(0.000002), about -57 dB. The input must be longer than the settling part, or
  // the unsigned subtraction wraps.
  return 10 * std::log10(2 * power / (actual.size() - kSettling));
}

template <class Sample>
std::vector<Sample> Noise(size_t count) {
  std::mt19937 random;
  std::vector<Sample> samples(count);
  // The generator has its default seed, so each call repeats the same sequence. Float samples also
  // span the 16-bit range, not -1 to 1.
  for (Sample& sample : samples) sample = static_cast<int16_t>(random());
  return samples;
}

TEST(Resampler, KeepsASineCleanAndInPhaseThereAndBack) {
  // 48001 Hz has more phases than the filter's table.
  for (const uint32_t rate : {48000, 48001, 192000}) {
    const auto back = Resample(Resample(Sine(1000, 44100, 9000), {44100, rate}), {rate, 44100});
    // The signal passes the filter twice, so the expected amplitude is 0.98 * 0.98 = 0.9604.
    // Samples are compared at equal indexes, so a delay would count as an error.
    EXPECT_LT(ErrorDecibels(back, Sine(1000, 44100, 9000, kGain * kGain)), -85) << rate;
  }
}

TEST(Resampler, RemovesWhatTheLowerRateCannotHold) {
  // 16000 Hz can hold tones only up to 8000 Hz. Without the filter, the 20000 Hz sine would fold
  // down to 4000 Hz.
  const auto output = Resample(Sine(20000, 48000, 24000), {48000, 16000});
  EXPECT_LT(ErrorDecibels(output, std::vector<float>(output.size())), -80);
}

template <class Sample>
void ExpectOneOutputHoweverItIsMade(RatePair rates) {
  const auto input = Noise<Sample>(5000);
  const auto whole = Resample(input, rates, InstructionSet::Plain);
  // The last 32 inputs are held back until later samples arrive. From 44100 to 48000 Hz, 4968 *
  // 48000 / 44100 is 5407.3, which makes 5408 outputs.
  EXPECT_EQ(whole.size(), std::ceil((5000.0 - 32) * rates.output / rates.input));

  ChannelResampler<Sample> resampler;
  resampler.Setup(rates, 1);
  std::mt19937 random;
  std::vector<Sample> joined;
  for (std::span<const Sample> rest = input; !rest.empty();) {
    // About three blocks in four have fewer than 20 samples and some are empty, so many calls end
    // before the filter has enough input for an output.
    const size_t block = std::min<size_t>(random() % (random() % 4 ? 20 : 900), rest.size());
    for (const Sample sample : Feed(resampler, rest.first(block))) joined.push_back(sample);
    rest = rest.subspan(block);
  }
  EXPECT_TRUE(joined == whole) << rates.input << " to " << rates.output;
}

TEST(Resampler, OutputDependsNeitherOnBlocksNorOnTheInstructionSet) {
  for (const RatePair rates :
       {RatePair{44100, 48000}, {48000, 44100}, {3201, 48000}, {384000, 3201}}) {
    ExpectOneOutputHoweverItIsMade<int16_t>(rates);
    ExpectOneOutputHoweverItIsMade<float>(rates);
  }
}

TEST(Resampler, CopiesEqualRatesAndForgetsTheStreamWhenRatesChange) {
  const auto input = Noise<int16_t>(500);
  ChannelResampler16 resampler;
  EXPECT_TRUE(resampler.Setup({44100, 48000}, 1));
  EXPECT_FALSE(resampler.Setup({44100, 48000}, 1));
  Feed<int16_t>(resampler, input);

  resampler.Setup({32000, 48000}, 1);
  // Equality with a fresh resampler shows that the new rates dropped the 500 samples fed before.
  EXPECT_EQ(Feed<int16_t>(resampler, input), Resample(input, {32000, 48000}));
  resampler.Setup({48000, 48000}, 1);
  EXPECT_EQ(Feed<int16_t>(resampler, input), input);
}

TEST(Resampler, FlushGivesWhatSilenceWouldAndLeavesTheStreamAlone) {
  ChannelResamplerFloat resampler;
  resampler.Setup({44100, 48000}, 1);
  Feed<float>(resampler, Noise<float>(700));

  std::vector<float> owed(resampler.OutputCount(PolyphaseFilter::kHalfLength));
  float* target = owed.data();
  // After 700 inputs, 668 * 160 / 147 rounds up to 728 outputs; with 32 more it is 700 * 160 /
  // 147, or 762. The difference is the 34 that Flush owes. Feeding real zeros afterwards must give
  // the same samples, which fails if Flush moves the stream.
  EXPECT_EQ(resampler.Flush({&target, 1}), 34u);
  EXPECT_EQ(Feed<float>(resampler, std::vector<float>(PolyphaseFilter::kHalfLength)), owed);
}

}  // namespace
}  // namespace zd
