/*
 * Tests a file that takes sound from several named inputs and hands it out picture by picture. A
 * writer puts in blocks stamped with a time, the input holds them in a ring, and a read takes the
 * samples for the span of one picture and lays the inputs side by side. The tone numbers its
 * samples by their time, so comparing bytes shows exactly which stretch was delivered, skipped or
 * replaced with silence. Flags for breaks, live pictures and network sound change where a read
 * starts and what happens when sound is short or the ring is full.
 */
#include "directshow/packer/multi_input_file.h"

#include "interfaces/results.h"
#include "simulators/common/test_tone.h"
#include "tests/support/results.h"
#include "tests/support/test_frame.h"

#include <vfwmsgs.h>

#include <cmath>
#include <future>
#include <numbers>

namespace zd::test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr AudioProps kStereo{2, 48000, 16};
constexpr int64_t kMs = kTicksPerMillisecond;
constexpr int kSamplesPerMs = 48;

// The byte count must be a multiple of the sample size, since every byte is copied into a vector
// sized in whole samples.
template <class Sample>
std::vector<Sample> As(const Bytes& bytes) {
  std::vector<Sample> samples(bytes.size() / sizeof(Sample));
  std::memcpy(samples.data(), bytes.data(), bytes.size());
  return samples;
}

// A view without ownership: the vector has to live, and keep its size, for as long as the span is
// used.
template <class Sample>
std::span<const uint8_t> BytesOf(const std::vector<Sample>& samples) {
  return {reinterpret_cast<const uint8_t*>(samples.data()), samples.size() * sizeof(Sample)};
}

// Times are in milliseconds, and each sample of the tone carries the number that its time gives it.
class InputFile : public testing::Test {
 protected:
  InputFile() {
    // A stop event that is set ends a waiting read with E_ABORT, so it has to start out reset.
    interruptions_.stop.Reset();
    file_.SetInputFormat(L"A", kStereo);
  }

  static Bytes Tone(int64_t start, int length) {
    return sim::MakeTone(kStereo, start * kSamplesPerMs, length * kSamplesPerMs);
  }
  // 48 samples a millisecond, each of 2 channels with 2 bytes.
  static Bytes Silence(int length) { return Bytes(length * kSamplesPerMs * 4); }
  static Bytes Joined(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
  }

  // The default wait of 0 makes a write or read answer at once, so a test meets a full or empty
  // ring as a result and not as a hang.
  HRESULT Write(int64_t start, int length, uint64_t flags = 0, DWORD wait = 0) {
    return file_.GetInput(L"A")->WriteAudio(
        {kStereo, Tone(start, length), {.start = start * kMs, .flags = flags}},
        {wait, interruptions_});
  }
  HRESULT Read(const FrameTimes& times, DWORD wait = 0) {
    return file_.ReadAudio(times, {wait, interruptions_}, format_, read_);
  }
  HRESULT Read(int64_t start, int length, uint64_t flags = 0, DWORD wait = 0) {
    return Read({.start = start * kMs, .stop = (start + length) * kMs, .flags = flags}, wait);
  }
  bool Reads(int64_t start, uint64_t flags, const Bytes& expected) {
    return Read(start, 40, flags) == S_OK && read_ == expected;
  }

  Interruptions interruptions_;
  CAMMultiInputFile file_;
  AudioProps format_;
  Bytes read_;
};

TEST_F(InputFile, SharesSamplesOutWithoutLossAtAFractionalRate) {
  int64_t total = 0;
  for (int frame = 0; frame < 200; ++frame) {
    ASSERT_OK(Write(frame * 34, 34));
    ASSERT_OK(Read(TimesOfFrame(frame, 30000.0 / 1001)));
    ASSERT_EQ(sim::ReadToneNumber(kStereo, read_), total);
    total += std::ssize(read_) / 4;
    // One picture lasts 48000 * 1001 / 30000 = 1601.6 samples. Single reads have to vary in
    // length, but five of them must come to exactly 8008.
    if (frame % 5 == 4) {
      ASSERT_EQ(total, (frame + 1) / 5 * 8008);
    }
  }
}

TEST_F(InputFile, FindsItsPlaceAfterARestartOnABreakOrLiveRead) {
  ASSERT_OK(Write(100, 200, kStreamBreak));
  // The writer's break leaves the reader without a place, and a plain read does not choose one.
  // The read at 120 does, because it carries a break, and it skips the first 20 ms.
  EXPECT_HR(Read(100, 40), VFW_E_WRONG_STATE);
  EXPECT_TRUE(Reads(120, kStreamBreak, Tone(120, 40)));
  EXPECT_TRUE(Reads(160, 0, Tone(160, 40)));

  ASSERT_OK(Write(1000, 200, kStreamBreak));
  // The sound starts 10 ms after the picture, and the live read fills that with silence.
  EXPECT_TRUE(Reads(990, kLiveFrame, Joined(Silence(10), Tone(1000, 30))));
  // A break of the reader's own leaves behind what was held.
  EXPECT_HR(Read(1030, 40, kStreamBreak), kErrorTimeout);
}

TEST_F(InputFile, GoesOnAtTheHeadUnlessTheFrameIsWellAhead) {
  ASSERT_OK(Write(0, 1000));
  // A plain read stays at the head when it is 10 ms ahead and jumps at 11: the head is at 40 when
  // 51 is asked for. Live reads bear more: 141 against a head of 91 stays, 182 against 131 jumps.
  // A time behind the head does not turn back.
  EXPECT_TRUE(Reads(10, 0, Tone(0, 40)));
  EXPECT_TRUE(Reads(51, 0, Tone(51, 40)));
  EXPECT_TRUE(Reads(141, kLiveFrame, Tone(91, 40)));
  EXPECT_TRUE(Reads(182, kLiveFrame, Tone(182, 40)));
  EXPECT_TRUE(Reads(0, 0, Tone(222, 40)));
  // These are raw ticks, not milliseconds: 100 of them make a span shorter than a single sample.
  EXPECT_HR(Read({.start = 0, .stop = 100}), E_INVALIDARG);
}

TEST_F(InputFile, LivePicturesKeepTheirSoundWhenItFallsBehindForGood) {
  struct Case {
    int picture;
    int soundPerPicture;
    int stalledPictures;
  };
  constexpr int kPictures = 400;
  for (const Case& c : {Case{40, 39, 0}, {40, 40, 5}, {100, 98, 0}, {20, 20, 50}}) {
    // Empties the input, so each case starts from time 0 again.
    file_.FlushAll(false);
    int64_t written = 0, heard = 0;
    for (int i = 0; i < kPictures; ++i) {
      if (i < 10 || i >= 10 + c.stalledPictures) {
        ASSERT_OK(Write(written, c.soundPerPicture, kLiveFrame));
        written += c.soundPerPicture;
      }
      // A read that fails takes nothing, so the sound it lacked is heard with a later picture. In
      // the first case 400 * 39 = 15600 ms arrive, enough for 390 pictures of 40 ms, and ten reads
      // have to go without.
      if (FAILED(Read(i * c.picture, c.picture, kLiveFrame))) continue;
      ASSERT_TRUE(read_ == Tone(heard, c.picture)) << "picture " << i;
      heard += c.picture;
    }
    // Less than one picture may be left over, so a shortage must not build up a lasting delay.
    EXPECT_LT(written - heard, c.picture);
  }
}

TEST_F(InputFile, ALivePictureWaitsForItsOwnSoundBeforeItTakesTheNewest) {
  ASSERT_OK(Write(0, 100, kLiveFrame));
  // The picture ends at 110 and sound is held up to 100. The read has to wait for the missing 10
  // ms and not settle for the newest 40.
  auto reader = std::async(std::launch::async, [&] { return Read(70, 40, kLiveFrame, INFINITE); });
  EXPECT_EQ(reader.wait_for(std::chrono::milliseconds(30)), std::future_status::timeout);
  ASSERT_OK(Write(100, 20, kLiveFrame));
  ASSERT_OK(reader.get());
  EXPECT_TRUE(read_ == Tone(70, 40));
}

TEST_F(InputFile, LiveSoundThatWasHeldUpCatchesUpAsFarAsItHasCome) {
  ASSERT_OK(Write(0, 600, kLiveFrame));
  // Sound for 1000 has not come. The read moves up to 510, which leaves 50 ms of the 600 in hand
  // after the 40 it takes.
  EXPECT_TRUE(Reads(1000, kLiveFrame, Tone(510, 40)));
  ASSERT_OK(Write(600, 500, kLiveFrame));
  EXPECT_TRUE(Reads(1040, kLiveFrame, Tone(1040, 40)));

  // What is left is too little for a picture, and must not keep a new format out.
  constexpr AudioProps kOther{2, 44100, 16};
  EXPECT_HR(file_.SetInputFormat(L"A", kOther), VFW_E_INVALID_MEDIA_TYPE);
  // 20 ms are left from the reads above. This read fails for want of sound but clears them away,
  // and the format refused before is then accepted.
  EXPECT_HR(Read(1160, 40, kLiveFrame), kErrorTimeout);
  EXPECT_OK(file_.SetInputFormat(L"A", kOther));
}

TEST_F(InputFile, FillsOnlyTheNetworksGapsWithSilence) {
  ASSERT_OK(Write(0, 20));
  ASSERT_OK(Write(500, 20));
  // Without the network flag the jump from 20 to 500 is no gap: the two blocks are simply joined.
  EXPECT_TRUE(Reads(0, 0, Joined(Tone(0, 20), Tone(500, 20))));

  ASSERT_OK(Write(40, 20, kNetworkFrame));
  ASSERT_OK(Write(140, 20, kNetworkFrame));
  // Here the 80 ms between 60 and 140 become silence. This read takes the first 20 of them, and
  // the next one, at 120, skips to the last 20.
  EXPECT_TRUE(Reads(40, 0, Joined(Tone(40, 20), Silence(20))));
  EXPECT_TRUE(Reads(120, 0, Joined(Silence(20), Tone(140, 20))));
}

TEST_F(InputFile, AFullRingMakesAWriterWaitUnlessItIsLive) {
  // Three seconds fill the ring to the brim.
  ASSERT_OK(Write(0, 3000));
  auto writer = std::async(std::launch::async, [&] { return Write(3000, 40, 0, INFINITE); });
  EXPECT_EQ(writer.wait_for(std::chrono::milliseconds(30)), std::future_status::timeout);
  EXPECT_TRUE(Reads(0, 0, Tone(0, 40)));
  EXPECT_OK(writer.get());

  EXPECT_HR(Write(3040, 40), CCoAMInputFile::kForcedIn);
  EXPECT_OK(Write(3080, 40, kLiveFrame, INFINITE));
  // The ring was full again, so the two writes of 40 ms pushed out the oldest 80. The head moved
  // from 40 to 120.
  EXPECT_TRUE(Reads(40, 0, Tone(120, 40)));
}

TEST_F(InputFile, AWaitingReadEndsWithDataAnEndOrAnInterruption) {
  struct Case {
    std::function<void()> action;
    HRESULT result;
    Bytes audio;
  };
  // An end hands out the 20 ms held and fills up with silence, whereas a flush or a stop gives no
  // sound. The stop case comes last, as nothing in the loop resets its event.
  for (const Case& c : {Case{[&] { Write(20, 20); }, S_OK, Tone(0, 40)},
                        {[&] { file_.EndInput(L"A"); }, S_OK, Joined(Tone(0, 20), Silence(20))},
                        {[&] { file_.FlushInput(L"A", true); }, E_ABORT},
                        {[&] { interruptions_.stop.Set(); }, E_ABORT}}) {
    file_.FlushAll(false);
    ASSERT_OK(Write(0, 20));
    auto reader = std::async(std::launch::async, [&] { return Read(0, 40, 0, INFINITE); });
    EXPECT_EQ(reader.wait_for(std::chrono::milliseconds(30)), std::future_status::timeout);
    c.action();
    EXPECT_HR(reader.get(), c.result);
    EXPECT_TRUE(FAILED(c.result) || read_ == c.audio);
  }
}

TEST_F(InputFile, RefusesWhatItsStateDoesNotAllow) {
  EXPECT_HR(file_.SetInputFormat(L"A", kStereo), S_FALSE);
  EXPECT_HR(file_.SetInputFormat(L"B", {2, 48000, 8}), E_INVALIDARG);
  // The refused format above did not create an input B.
  EXPECT_HR(file_.EndInput(L"B"), kErrorFileNotFound);
  ASSERT_OK(Write(0, 20));
  EXPECT_HR(file_.SetInputFormat(L"A", {2, 44100, 16}), VFW_E_INVALID_MEDIA_TYPE);

  ASSERT_OK(file_.EndInput(L"A"));
  EXPECT_HR(Write(20, 20), Win32Result(ERROR_HANDLE_EOF));
  // A break opens the input again after its end, where a plain write was told that the end was
  // reached.
  EXPECT_OK(Write(20, 20, kStreamBreak));
  ASSERT_OK(file_.FlushInput(L"A", true));
  EXPECT_HR(Write(40, 20), S_FALSE);
  EXPECT_HR(Read(40, 20), E_ABORT);

  for (const int32_t bits : {20, kFloatBits}) {
    EXPECT_OK(file_.SetInputFormat(L"A", {2, 48000, bits}));
    // The same format given twice is recognised, so 20 bits and float must be remembered as they
    // were stated.
    EXPECT_HR(file_.SetInputFormat(L"A", {2, 48000, bits}), S_FALSE);
  }
  ASSERT_OK(file_.RemoveInput(L"A"));
  EXPECT_HR(Read(0, 40), static_cast<HRESULT>(0x80040256));
}

TEST_F(InputFile, LaysTheInputsSideBySideAndSilencesOneThatFails) {
  constexpr AudioProps kFloats{1, 192000, kFloatBits};
  constexpr AudioProps kIntegers{2, 192000, 16};
  // 40 ms at 192 samples a millisecond, exactly one read.
  constexpr size_t kCount = 7680;
  file_.SetInputFormat(L"A", kIntegers);
  file_.SetInputFormat(L"Absent", {1, 48000, 24});
  file_.SetInputFormat(L"B", kFloats);
  const std::vector<int16_t> integers(2 * kCount, -8192);
  const std::vector<float> floats(kCount, 0.3F);
  ASSERT_OK(file_.GetInput(L"A")->WriteAudio({kIntegers, BytesOf(integers)}, {0, interruptions_}));
  ASSERT_OK(file_.GetInput(L"B")->WriteAudio({kFloats, BytesOf(floats)}, {0, interruptions_}));

  ASSERT_OK(Read(0, 40));
  EXPECT_EQ(format_, (AudioProps{4, 192000, kFloatBits, 0b1000}));
  std::vector<float> expected;
  // -8192 / 32768 is -0.25. The input that got no sound keeps its channel, the third, as zeros, so
  // the channel after it does not move.
  for (size_t i = 0; i < kCount; ++i) expected.insert(expected.end(), {-0.25F, -0.25F, 0, 0.3F});
  EXPECT_TRUE(As<float>(read_) == expected);

  file_.RemoveInput(L"Absent");
  file_.SetInputFormat(L"B", kStereo);
  // No float input is left, so the mix goes back to 16 bits; the rate is still the higher one,
  // that of A.
  EXPECT_EQ(file_.GetMixedFormat(), (AudioProps{4, 192000, 16, 0b1010}));
}

TEST_F(InputFile, ResamplesASlowerInputWithoutSeams) {
  constexpr AudioProps kSlower{1, 44100, 16};
  constexpr double kStep = 2 * std::numbers::pi * 440;
  std::vector<int16_t> sine(kSlower.rate * 2);
  for (size_t i = 0; i < sine.size(); ++i) {
    sine[i] = static_cast<int16_t>(20000 * std::sin(kStep * i / kSlower.rate));
  }
  file_.SetInputFormat(L"B", kSlower);
  ASSERT_OK(file_.GetInput(L"B")->WriteAudio({kSlower, BytesOf(sine)}, {0, interruptions_}));

  std::vector<double> heard;
  for (int frame = 0; frame < 50; ++frame) {
    ASSERT_OK(Read(TimesOfFrame(frame, 30000.0 / 1001)));
    const auto mix = As<int16_t>(read_);
    // Input A takes the first two of three channels, so B is at every third place, starting with
    // index 2.
    for (size_t i = 2; i < mix.size(); i += 3) heard.push_back(mix[i]);
  }
  EXPECT_NEAR(std::ranges::max(heard), 20000, 1000);
  // Each sample of a sine follows from the two before it.
  const double factor = 2 * std::cos(kStep / 48000);
  // A sample lost or doubled where two reads meet shows at once: near a zero crossing neighbours
  // differ by about 1150, far above the tolerance of 20.
  for (size_t i = 200; i < heard.size(); ++i) {
    ASSERT_NEAR(heard[i], factor * heard[i - 1] - heard[i - 2], 20) << i;
  }
}

}  // namespace
}  // namespace zd::test
