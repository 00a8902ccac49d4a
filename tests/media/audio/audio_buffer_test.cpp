/*
 * Exercises a queue of audio samples that converts on the way in, to the format it holds, and
 * again on the way out, to the format asked for. The helpers start a buffer with a format or with
 * its first samples, and turn typed vectors into the byte spans it works with. Reading leaves the
 * samples in place, and ConsumeSamples moves past them, so a test can read the same content
 * several times in different ways. The later tests compare resampling in blocks with resampling in
 * one go, then provoke refusals and failed allocations.
 */
#include "media/audio/audio_buffer.h"

#include "interfaces/results.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/results.h"

#include <random>
#include <vector>

namespace zd {
namespace {

using Shorts = std::vector<int16_t>;
using Floats = std::vector<float>;

constexpr AudioProps kMono = {1, 48000, 16};
constexpr AudioProps kStereo = {2, 48000, 16};
constexpr AudioProps kMono44100 = {1, 44100, 16};
constexpr int32_t kAll = MAudioBuffer2::kAllSamples;

template <class T>
std::span<const uint8_t> BytesOf(const std::vector<T>& samples) {
  // The span borrows the vector's memory. A temporary passed in lives until the end of the full
  // statement, long enough for a PutSamples call but not for a span kept beyond it.
  return {reinterpret_cast<const uint8_t*>(samples.data()), samples.size() * sizeof(T)};
}

template <class T = int16_t>
std::vector<T> Read(MAudioBuffer2& buffer, const AudioProps& request = {}, int32_t samples = kAll,
                    AudioReadOptions options = {}) {
  std::span<const uint8_t> data;
  EXPECT_GE(buffer.GetSamples(request, data, samples, options), 0);
  // The bytes are reinterpreted, not converted, so T has to match the sample type of the request,
  // or of the buffer where the request leaves it open.
  const auto* first = reinterpret_cast<const T*>(data.data());
  return {first, first + data.size() / sizeof(T)};
}

MAudioBuffer2 Empty(const AudioProps& format) {
  MAudioBuffer2 buffer;
  EXPECT_OK(buffer.InitFormat(format));
  return buffer;
}

MAudioBuffer2 Holding(const AudioProps& format, const Shorts& samples) {
  MAudioBuffer2 buffer;
  EXPECT_OK(buffer.PutSamples(format, BytesOf(samples)));
  return buffer;
}

TEST(AudioBuffer, QueuesInOrderAndMakesUpShortReadsWithSilence) {
  // Five values make two whole stereo samples; the odd 99 is dropped.
  MAudioBuffer2 buffer = Holding(kStereo, {1, 2, 3, 4, 99});
  ASSERT_OK(buffer.PutSilence(kStereo, 1));
  ASSERT_OK(buffer.PutSamples(kStereo, BytesOf(Shorts{5, 6})));
  // Four samples at 48000 Hz last 833.3 units of 100 ns, rounded down.
  EXPECT_EQ(buffer.GetDuration(), 833);
  EXPECT_EQ(buffer.ConsumeSamples(1), 1);
  buffer.InsertSilence(2);
  // Three samples are left after the one consumed, and two of silence go in front, so the sixth is
  // made up at the end.
  EXPECT_EQ(Read(buffer, {}, 6), (Shorts{0, 0, 0, 0, 3, 4, 0, 0, 5, 6, 0, 0}));

  EXPECT_EQ(buffer.ConsumeSamples(kAll), 5);
  EXPECT_EQ(buffer.ConsumeSamples(1), 0);
  EXPECT_EQ(Read(buffer, {}, 6), Shorts());
  ASSERT_OK(buffer.PutSilence(kStereo, 1));
  // With one sample held, the whole request of seven is still reported as consumed.
  EXPECT_EQ(buffer.ConsumeSamples(7), 7);
}

TEST(AudioBuffer, ConvertsToItsOwnFormatUnlessItAdopts) {
  MAudioBuffer2 buffer;
  // The 1 puts a sample of silence in first, which is why the expected values begin at index 16,
  // the second sample of 16 channels.
  ASSERT_OK(buffer.InitFormat({16, 48000, 32}, 1));
  ASSERT_OK(buffer.PutSamples(kStereo, BytesOf(Shorts{16384, 0})));
  std::vector<int32_t> expected(32);
  // The low half repeats the 16 bits with the sign bit flipped: 16384 is 0x4000 and becomes
  // 0x4000C000, while 0 becomes 0x00008000.
  expected[16] = 1073790976;
  expected[17] = 32768;
  EXPECT_EQ(Read<int32_t>(buffer), expected);

  // Adopting a format needs an empty buffer. Here samples are held, so the silence is converted to
  // 16 channels instead.
  ASSERT_OK(buffer.PutSilence(kMono, 1, {.adoptFormat = true}));
  EXPECT_EQ(buffer.Props().channels, 16);
  buffer.ConsumeSamples(kAll);
  ASSERT_OK(buffer.PutSamples(kMono, BytesOf(Shorts{7}), {.adoptFormat = true}));
  // A 20-bit sample takes three bytes, low byte first. 0xFF0180 is -65152, which divided by 256 is
  // -254.5 and rounds up to -254.
  ASSERT_OK(buffer.PutSamples({1, 48000, 20}, BytesOf(std::vector<uint8_t>{0x80, 0x01, 0xFF})));
  EXPECT_EQ(Read(buffer), (Shorts{7, -254}));
}

TEST(AudioBuffer, SelectsAndMixesChannels) {
  const AudioProps surround = {6, 48000, 16};
  const Shorts sample = {1, 32767, 4, 8, 16, 32};
  MAudioBuffer2 stereo = Empty(kStereo);
  ASSERT_OK(stereo.PutSamples(surround, BytesOf(sample)));
  // Mixing adds the centre channels to both sides: the left gets 1 + 4 + 8 + 16 = 29, and the
  // right would exceed 32767 and is clipped.
  ASSERT_OK(stereo.PutSamples(surround, BytesOf(sample), {.mixDown = true}));
  ASSERT_OK(stereo.PutSamples(kMono, BytesOf(Shorts{5})));
  EXPECT_EQ(Read(stereo), (Shorts{1, 32767, 29, 32767, 5, 0}));

  MAudioBuffer2 six = Holding(surround, sample);
  EXPECT_EQ(Read(six, kStereo, 1, {.firstChannel = 5}), (Shorts{32, 0}));
  // A first channel beyond the last one gives silence; adding to UINT32_MAX must not wrap round to
  // a valid channel.
  EXPECT_EQ(Read(six, kStereo, 1, {.firstChannel = UINT32_MAX}), (Shorts{0, 0}));
  EXPECT_EQ(Read(six, kStereo, 1, {.channels = 6}), (Shorts{29, 32767}));
  six.SetFormat({.bits = kFloatBits});
  // The count of 1000 is limited to the four channels from index 2 on: 4 + 8 + 16 + 32 = 60.
  EXPECT_EQ(Read<float>(six, {1}, 1, {.firstChannel = 2, .channels = 1000}), Floats{60.0f / 32768});
}

TEST(AudioBuffer, PlanesKeepTheirStrideWhenFewerSamplesAreHeld) {
  MAudioBuffer2 buffer;
  ASSERT_OK(buffer.PutSamples({2, 48000, kFloatBits}, BytesOf(Floats{0.5, -1.5})));
  EXPECT_EQ(Read(buffer, kStereo), (Shorts{16383, -32768}));
  // A stride shorter than a plane is raised to the plane's size, here two samples, although just
  // one is held.
  EXPECT_EQ(Read(buffer, kStereo, 2, {.planeStride = 1}), (Shorts{16384, 0, -32768, 0}));
  // The stride is in bytes, so the second plane starts at 16-bit index 500.
  EXPECT_EQ(Read(buffer, kStereo, 2, {.planeStride = 1000}).at(500), -32768);

  const test::GuardedBuffer target(10);
  // A plane takes 4 bytes, so a stride of 7 needs 11 and doesn't fit into 10, while a stride of 6
  // just does. The two bytes between the planes keep their dirt.
  EXPECT_EQ(buffer.ReadSamples(kStereo, target.Bytes(), 2, {.planeStride = 7}), 0);
  EXPECT_EQ(buffer.ReadSamples(kStereo, target.Bytes(), 2, {.planeStride = 6}), 1);
  const uint8_t dirt = test::GuardedBuffer::kDirt;
  EXPECT_EQ(std::vector(target.Bytes().begin(), target.Bytes().end()),
            (std::vector<uint8_t>{0, 0x40, 0, 0, dirt, dirt, 0, 0x80, 0, 0}));
}

TEST(AudioBuffer, ResamplesWithoutSeams) {
  MAudioBuffer2 blocks = Empty(kMono);
  for (int i = 0; i < 100; ++i) {
    ASSERT_OK(blocks.PutSamples(kMono44100, BytesOf(Shorts(441, 10000))));
    // 441 samples at 44100 Hz make 480 at 48000 Hz, of which 34 are held back until more input
    // follows.
    ASSERT_TRUE(i > 0 || blocks.GetSamplesAvailable() == 446);
  }
  MAudioBuffer2 whole = Empty(kMono);
  // Too few samples for any output; they have to be kept and joined to the next block.
  ASSERT_OK(whole.PutSamples(kMono44100, BytesOf(Shorts(20, 10000))));
  EXPECT_EQ(whole.GetSamplesAvailable(), 0);
  ASSERT_OK(whole.PutSamples(kMono44100, BytesOf(Shorts(44080, 10000))));

  const Shorts samples = Read(blocks);
  EXPECT_EQ(samples.size(), 47966u);
  // Past the first 40 samples the constant input comes out as a constant 9800, so a dip where two
  // blocks meet would show.
  EXPECT_EQ(std::count(samples.begin() + 40, samples.end(), 9800), 47966 - 40);
  EXPECT_TRUE(samples == Read(whole));
}

TEST(AudioBuffer, LosesAndInventsNothingInAnHour) {
  const AudioProps input = {1, 7350, 16};
  std::mt19937 random;
  Shorts tenSeconds(input.rate * 10);
  for (int16_t& sample : tenSeconds) sample = static_cast<int16_t>(random());

  MAudioBuffer2 small = Empty({1, 8000, 16});
  MAudioBuffer2 large = Empty({1, 8000, 16});
  int64_t total = 0;
  for (int second = 0; second < 3600; second += 10) {
    ASSERT_OK(large.PutSamples(input, BytesOf(tenSeconds)));
    for (auto rest = BytesOf(tenSeconds); !rest.empty();) {
      // Blocks hold 0 to 1999 samples, so empty ones occur too, and the last is cut to what is
      // left.
      const size_t block = std::min<size_t>(random() % 2000 * sizeof(int16_t), rest.size());
      ASSERT_OK(small.PutSamples(input, rest.first(block)));
      rest = rest.subspan(block);
    }
    ASSERT_TRUE(Read(small) == Read(large)) << second;
    // What stays behind has to move as the blocks fill up.
    const int32_t taken = large.GetSamplesAvailable() - 100;
    total += large.ConsumeSamples(taken);
    small.ConsumeSamples(taken);
  }
  // Only the 34 samples held back at the end are missing, so no rounding error builds up over the
  // blocks.
  EXPECT_EQ(total + small.GetSamplesAvailable(), 3600 * 8000 - 34);
}

TEST(AudioBuffer, SetFormatConvertsWhatIsHeld) {
  MAudioBuffer2 buffer = Holding(kStereo, Shorts(2000, 16384));
  EXPECT_EQ(buffer.SetFormat({2, 48000, 24}), 1000);
  EXPECT_EQ(buffer.SetFormat({3, 48000, kFloatBits, 7}), 1000);
  EXPECT_EQ(buffer.Props(), (AudioProps{3, 48000, kFloatBits, 7}));
  EXPECT_EQ(Read<float>(buffer, {}, 1), (Floats{0.5, 0.5, 0}));

  // Resampling what is held costs 32 input samples, and the doubled rate doubles the rest. The
  // last value shows the gain of 0.98: 16384 becomes 16056.
  EXPECT_EQ(buffer.SetFormat({1, 96000, 16}), 2 * (1000 - 32));
  EXPECT_EQ(Read(buffer).back(), 16056);
}

TEST(AudioBuffer, RefusesWhatIsNotValidAndStaysAsItWas) {
  MAudioBuffer2 buffer = Holding(kStereo, {1, 2});
  std::span<const uint8_t> data;
  for (const AudioProps& format : {AudioProps{33, 48000, 16}, {2, 3200, 16}, {2, 48000, 8}}) {
    // 66 values are whole samples even for 33 channels, so it is the format that gets refused and
    // not the amount of data.
    EXPECT_HR(buffer.PutSamples(format, BytesOf(Shorts(66))), E_INVALIDARG);
    EXPECT_HR(buffer.InitFormat(format), E_INVALIDARG);
    // The number of samples held is returned even when the format is refused.
    EXPECT_EQ(buffer.SetFormat(format), 1);
    EXPECT_EQ(buffer.GetBytesFor(format, 1), 0u);
    EXPECT_EQ(buffer.GetSamples(format, data, 1), format.rate == 48000 ? 0 : -1);
    EXPECT_TRUE(data.empty());
  }
  EXPECT_HR(buffer.InitFormat(kMono, -1), E_POINTER);
  EXPECT_HR(buffer.PutSilence(kStereo, size_t{INT32_MAX} + 1), E_INVALIDARG);
  EXPECT_EQ(buffer.GetSamples({}, data, 0), 0);
  EXPECT_EQ(buffer.GetSamples({}, data, INT32_MAX), E_OUTOFMEMORY);
  // Zero samples still gives the bytes of one: two channels, taken from the buffer, at three
  // bytes.
  EXPECT_EQ(buffer.GetBytesFor({.bits = 24}, 0), 6u);
  EXPECT_EQ(Read(buffer), (Shorts{1, 2}));
}

TEST(AudioBuffer, TakesNothingWhileDisabled) {
  MAudioBuffer2 buffer = Holding(kStereo, {1, 2});
  // A negative channel count disables the buffer and drops what it held; forgetting the format
  // below lets it take samples again.
  EXPECT_EQ(buffer.SetFormat({.channels = -1}), 0);
  EXPECT_HR(buffer.PutSilence(kStereo, 1), kErrorNotSupported);
  EXPECT_FALSE(buffer.HasData());
  EXPECT_EQ(Read(buffer, kStereo), Shorts());

  buffer.Reset(MAudioBuffer2::Forget::SamplesAndFormat);
  EXPECT_OK(buffer.PutSilence(kMono, 1));
  EXPECT_EQ(buffer.Props(), kMono);
}

TEST(AudioBuffer, ReportsEveryFailedAllocation) {
  const Shorts large(300'000, 1);
  std::vector<HRESULT> results;
  do {
    MAudioBuffer2 buffer = Holding(kMono, {1, 2, 3});
    // Each round fails a later allocation, until a round succeeds because there is no such
    // allocation left.
    std::optional<test::FailingAllocation> failure(static_cast<int>(results.size()) + 1);
    const HRESULT result = buffer.PutSamples(kMono44100, BytesOf(large));
    // Ends the failure before push_back and the checks allocate memory of their own.
    failure.reset();
    results.push_back(result);

    // A failure adds nothing; only one of the channels' own blocks takes what was held with it.
    if (FAILED(result)) {
      EXPECT_EQ(buffer.GetSamplesAvailable(), buffer.HasData() ? 3 : 0);
      EXPECT_TRUE(buffer.HasData() || result == E_OUTOFMEMORY);
    }
    EXPECT_OK(buffer.PutSamples(kMono44100, BytesOf(Shorts(100))));
  } while (FAILED(results.back()));
  EXPECT_EQ(results, (std::vector{E_OUTOFMEMORY, E_FAIL, E_OUTOFMEMORY, S_OK}));
}

}  // namespace
}  // namespace zd
