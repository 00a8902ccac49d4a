// Whole streams through either engine.
#include "simulators/common/test_tone.h"
#include "tests/decklink/playout/playout_test.h"
#include "tests/support/loaded_module.h"

#include <thread>

namespace zd::test {
namespace {

// The lambda names the instances, which GoogleTest requires to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Renderer, BothEngines, testing::Values(Engine::Direct, Engine::Scheduled),
                         [](const auto& engine) {
                           return engine.param == Engine::Direct ? "Direct" : "Scheduled";
                         });

// Compares what the card was given with what the client put: picture numbers, memory addresses,
// timecodes and sound. Fifty frames of 1080i50 are two seconds, from which the totals at the end
// follow.
TEST_P(BothEngines, PlayEveryPictureAndSampleFromTheClientsMemory) {
  const Rig rig(GetParam(), {{L"file.buffers", L"1"}});
  const Clip clip(eMVF_HD1080_50i);
  std::vector<const void*> addresses;
  for (int i = 0; i < 50; ++i) {
    const Frame frame = clip(i);
    // Only the address is kept; the frame itself is let go at the end of the turn, so from then on
    // the renderer must hold it for as long as the card needs it.
    addresses.push_back(FramePicture(frame.Get()).data());
    // The same frame is offered again until it is taken, so a refusal neither skips a number nor
    // changes the order.
    ASSERT_TRUE(WaitUntil([&] { return rig.renderer.Put(frame) == S_OK; }));
  }
  ASSERT_TRUE(rig.WaitForFrames(50));

  EXPECT_EQ(rig.Calls("Output.EnableVideoOutput"),
            CallList{ArgumentList(DisplayMode::Hd1080i50, kAllAncillary)});
  EXPECT_EQ(rig.Calls("Output.EnableAudioOutput"), CallList{ArgumentList(48000, 16, 16, 0)});
  const auto shown = rig.Shown();
  // Must end the test on a mismatch, since the loop below indexes the slots up to 49.
  ASSERT_EQ(PictureNumbers(shown), Counting(0, 50));
  EXPECT_EQ(FirstToneSample(shown), 0);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(shown[i].address, addresses[i]);
    EXPECT_EQ(shown[i].timecodes, (sim::Timecodes{{decklink::TimecodeFormat::Rp188Vitc1,
                                                   sim::SignalTimecode(shown[i].video, i)}}));
    // A sample of 16 channels at two bytes each takes 32 bytes, and a frame has 48,000 / 25 = 1920
    // of them.
    ASSERT_EQ(shown[i].sound.size(), 1920u * 32);
    // The first two channels fill 4 bytes of the first sample; the other 14 take 28, which must be
    // silent.
    const auto unusedChannels = std::span(shown[i].sound).subspan(4, 28);
    EXPECT_EQ(std::ranges::count(unusedChannels, 0), 28);
  }

  // Fifty frames of 1920 samples make 96,000. The figure is polled, as it may settle after the
  // last picture.
  ASSERT_TRUE(WaitUntil([&] { return rig.Stat(L"audio_samples") == 96000; }));
  rig.Close();
  EXPECT_EQ(rig.Stat(L"video_time"), 2);
  EXPECT_EQ(rig.Stat(L"av_sync"), 0);
  EXPECT_EQ(rig.renderer.Get(L"stat::video"), L"1920(3840)x1080(HDYC)@25.000iT (16:9)");
  EXPECT_EQ(rig.core.Counts().pictureCopies, 0);
}

// Sound changes from 24 bits in two channels to 16 bits in eight and back within one output, which
// stays at 16 channels of 32 bits. The paused frame still shows its picture but plays no sound.
TEST_P(BothEngines, ConvertSoundOfAnyWidthAndLeaveOutThatOfAPause) {
  const Rig rig(GetParam());
  const Clip wide(eMVF_PAL, 0, {.channels = 2, .rate = 48000, .bits = 24});
  rig.Put(wide, 0, 3);
  rig.Put(Clip(eMVF_PAL, 0, {.channels = 8, .rate = 48000, .bits = 16}), 3, 3);
  rig.Put(wide, 6, 1, kStreamBreak | kStreamPaused);

  auto shown = rig.Shown();
  ASSERT_EQ(PictureNumbers(shown), Counting(0, 7));
  EXPECT_TRUE(shown.back().sound.empty());
  EXPECT_EQ(shown.front().audio, (AudioProps{.channels = 16, .rate = 48000, .bits = 32}));
  EXPECT_EQ(FirstToneSample(shown), 0);
}

// The worst distance, in samples, between a picture and the sound that is played with it.
class LipSyncMeter {
 public:
  // The watcher keeps a reference to the clip, so the clip must outlive the meter; the tests
  // declare it first.
  LipSyncMeter(const Rig& rig, const Clip& clip) : output_(rig.Output()) {
    output_.Watch([this, &clip](const sim::PlayedFrame& slot) {
      const auto sample = FirstToneSample({slot});
      // A repeated picture has no new sound of its own, and a slot without a picture or a readable
      // tone has nothing to compare.
      if (slot.repeated || !slot.pictureNumber || !sample) return;
      // Reading and storing are two steps, so this relies on the slots being reported one after
      // another. The atomics let the test read the figures from its own thread.
      worst = std::max(worst.load(), std::abs(*sample - clip.FirstSample(*slot.pictureNumber)));
      ++measured;
    });
  }
  // Unhooks the watcher, which captures this object, before the members go.
  ~LipSyncMeter() { output_.Watch(nullptr); }

  std::atomic<int64_t> worst = 0;
  std::atomic<int64_t> measured = 0;

 private:
  sim::OutputControl& output_;
};

TEST_P(BothEngines, KeepLipSyncForLong) {
  // An hour at 60,000 / 1001 frames a second. The direct engine gets a sixth of it, 35,964 frames
  // or ten minutes.
  constexpr int kFramesInAnHour = 215'784;
  // 48,000 * 1001 / 60,000 is 800.8 samples, rounded up. Since that is no whole number, a rounding
  // error in each frame would add up over the run and show.
  constexpr int kSamplesInAFrame = 801;
  const int frames = kFramesInAnHour / (GetParam() == Engine::Scheduled ? 1 : 6);
  const Rig rig(GetParam(), {{L"object::statistics.extended", L""}});
  ASSERT_OK(rig.renderer.SetAudioFormat(FormatListType::Selected, kStereo));
  const Clip clip(eMVF_HD720_5994p);
  const LipSyncMeter meter(rig, clip);

  // Four frames are used in turn and renumbered in place, so a frame must be done with by the time
  // its turn comes again, four puts later.
  const Frame ring[] = {clip(0), clip(0), clip(0), clip(0)};
  for (int i = 0; i < frames; ++i) {
    const Frame& frame = ring[i % std::size(ring)];
    clip.Renumber(frame, i);
    ASSERT_OK(rig.renderer.Put(frame));
  }
  // Brings out the slot of the last frame, without which the count below would be one short.
  rig.Output().Step();
  // Equality shows that each frame put was also measured, so none was left out of the worst
  // distance for lack of sound.
  EXPECT_EQ(meter.measured, frames);
  EXPECT_LT(meter.worst, kSamplesInAFrame);
}

TEST_P(BothEngines, CountWhatACardThatTakesNoSoundLoses) {
  const Rig rig(GetParam());
  const Clip clip(eMVF_PAL);
  const LipSyncMeter meter(rig, clip);
  rig.Put(clip, 0, 2);
  rig.Output().SetFaults({.audioPerWrite = 0});
  rig.Put(clip, 2, 20);
  // Of the 20 frames put while the card takes no sound, up to three may still be held back; the
  // sound of the other 17 must be reported as lost, 32,640 samples.
  EXPECT_GE(rig.Stat(L"bmd.audio_dropped"), 17 * 1920);

  rig.Output().SetFaults({});
  rig.Put(clip, 22, 10);
  const auto shown = rig.Shown();
  EXPECT_EQ(PictureNumbers(shown), Counting(0, 32));
  // The distance is positive when the sound is older than the picture. Without any tone in the
  // last slot it would be 31 * 1920, which fails the limit of two frames.
  const int64_t behind = clip.FirstSample(31) - FirstToneSample({shown.back()}).value_or(0);
  EXPECT_LE(behind, 2 * 1920);
}

TEST_P(BothEngines, ReportAClockThatStandsStill) {
  const Rig rig(GetParam());
  const Clip clip(eMVF_PAL);
  rig.Output().SetPace(sim::OutputPace::Stepped);
  // With the clock standing still, the direct engine takes one frame and the scheduled one two.
  // The frame after that finds no room and is reported as an error.
  const int framesThatFit = GetParam() == Engine::Direct ? 1 : 2;
  rig.Put(clip, 0, framesThatFit + 1);
  EXPECT_EQ(rig.Stat(L"bmd.error"), 1);

  rig.Output().Step(framesThatFit);
  rig.Output().SetPace(sim::OutputPace::OnDemand);
  rig.Put(clip, framesThatFit + 1, 1);
  // The counter still reads 1, so the frame put after the clock moved on caused no further error.
  EXPECT_EQ(rig.Stat(L"bmd.error"), 1);
  EXPECT_EQ(rig.Shown().back().pictureNumber, framesThatFit + 1);
}

TEST_P(BothEngines, LetGoOfEverythingWhenReleasedWhilePlaying) {
  for (const auto pace : {sim::OutputPace::RealTime, sim::OutputPace::Stepped}) {
    Rig rig(GetParam(), {{L"experimental.direct_audio_thread", L"true"}});
    rig.Output().SetPace(pace);
    const Clip clip(eMVF_PAL);
    for (int i = 0; i < 3; ++i) rig.Put(clip, i, 1, kLiveFrame);
    ASSERT_TRUE(rig.WaitForFrames(1));
    // More frames follow once playing has begun, so the release meets an output that is still at
    // work.
    rig.Put(clip, 3, 3, kLiveFrame);

    rig.renderer.Release();
    // The clip and the rig still exist here, so the release alone must have stopped the output and
    // let go of frames, card objects and the module.
    EXPECT_EQ(rig.Output().State(), sim::OutputState{});
    EXPECT_EQ(rig.core.LiveFrames(), 0);
    EXPECT_EQ(rig.Card().LiveObjects(), 0);
    EXPECT_EQ(rig.Card().References(), 0);
    EXPECT_TRUE(ModuleCanUnload());
  }
}

TEST_P(BothEngines, SurviveClosesAndChoicesWhileAClientPuts) {
  const Rig rig(GetParam());
  const Clip clip(eMVF_PAL, kARGB32);
  // Declared after the rig and the clip, so it is destroyed first: a jthread asks its function to
  // stop and joins it, and no put can touch a rig that is gone.
  std::jthread client([&](const std::stop_token& stop) {
    for (int i = 0; !stop.stop_requested(); ++i) EXPECT_OK(rig.renderer.Put(clip(i)));
  });
  for (int i = 0; i < 10; ++i) {
    // Waits until the running client has opened the output again, so that each turn closes an
    // output in use.
    ASSERT_TRUE(WaitUntil([&] { return rig.Output().State().videoEnabled; }));
    EXPECT_OK(rig.renderer.Set(L"keying", i % 2 ? L"disable" : L"internal"));
    EXPECT_OK(rig.Close());
  }
}

TEST(Renderer, KeepsMemoryThatTheCardHoldsBeyondItsOwnEnd) {
  Rig rig;
  rig.Output().SetFaults({.withholdFrames = true});
  rig.Put(Clip(eMVF_PAL), 0, 1);
  // This picture is YUY2 and is converted, so the card holds memory from the module and not the
  // client's own.
  const sim::PlayedFrame converted = rig.Play(Clip(eMVF_PAL, kYUY2)(1));
  rig.renderer.Release();

  EXPECT_EQ(rig.core.LiveFrames(), 1);
  // Reads the converted picture after the renderer's release. The card still holds it, so the
  // memory must exist and show number 1.
  const std::span held(static_cast<const uint8_t*>(converted.address), converted.picture->size());
  EXPECT_EQ(sim::ReadPictureNumber(converted.video, held), 1);
  EXPECT_FALSE(ModuleCanUnload());

  // Clearing the fault makes the card give its frames back, and with the last of them the module
  // may unload.
  rig.Output().SetFaults({});
  EXPECT_EQ(rig.core.LiveFrames(), 0);
  EXPECT_TRUE(ModuleCanUnload());
}

}  // namespace
}  // namespace zd::test
