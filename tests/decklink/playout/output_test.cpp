// What the renderer asks of the card, and what it makes of the pictures it is given.
#include "platform/decklink/output.h"
#include "foundation/pixel_format.h"
#include "media/ancillary/line21_picture.h"
#include "tests/decklink/playout/playout_test.h"

#include <latch>
#include <thread>

namespace zd::test {
namespace {

using Bytes = std::vector<uint8_t>;
using decklink::Completion;

CallList VideoEnables(const Rig& rig) { return rig.Calls("Output.EnableVideoOutput"); }

TEST(Renderer, AnswersWithoutACardOrAnOutput) {
  Rig none(Settings{}, std::vector<sim::CardProfile>{});
  EXPECT_EQ(none.renderer.Put(Clip(eMVF_PAL)(0)), VFW_E_WRONG_STATE);
  EXPECT_EQ(none.renderer.As<IZDDevice>()->SetDeviceConfig(nullptr, nullptr), VFW_E_WRONG_STATE);
  ComPtr<IUnknown> object;
  EXPECT_EQ(none.renderer.As<IZDDevice>()->GetDeviceObject(DeviceType::Video, object.Put()),
            VFW_E_WRONG_STATE);
  EXPECT_OK(none.Close());

  // Both the current and the older output interface are taken away, so neither can serve. The
  // failed selection leaves the renderer without a card, and a put answers as if none had been
  // chosen.
  Rig inputOnly(Settings{},
                {{.missingInterfaces = {__uuidof(IDeckLinkOutput), decklink::kOlderOutput}}});
  EXPECT_EQ(inputOnly.renderer.SetDevice(0), E_NOINTERFACE);
  EXPECT_EQ(inputOnly.renderer.Put(Clip(eMVF_PAL)(0)), VFW_E_WRONG_STATE);
}

// A frame of another process is played from a copy; each frame counts as taken once per put.
TEST(Renderer, PlaysACopyOfAFrameOfAnotherProcess) {
  Rig rig;
  const Frame frame = Clip(eMVF_HD1080_50i)(7);
  rig.core.MakeForeign(frame.Get());
  const int64_t taken = rig.core.Counts().framesTaken;
  const sim::PlayedFrame played = rig.Play(frame);
  EXPECT_EQ(played.pictureNumber, 7u);
  EXPECT_NE(played.address, FramePicture(frame.Get()).data());
  EXPECT_EQ(rig.core.Counts().pictureCopies, 1);
  EXPECT_GE(rig.core.Counts().framesTaken, taken + 1);
}

TEST(Renderer, KeepsItsOutputWhenTheSameCardIsSelectedAgain) {
  const Rig rig(Settings{}, {{}, {}});
  rig.Put(Clip(eMVF_PAL), 0, 1);
  // S_FALSE says that nothing changed, so the output must still be enabled. Rig::Output is card
  // 0's throughout, which is why it must be found disabled after the move to card 1.
  EXPECT_EQ(rig.renderer.SetDevice(0), S_FALSE);
  EXPECT_TRUE(rig.Output().State().videoEnabled);
  EXPECT_OK(rig.renderer.SetDevice(1));
  EXPECT_FALSE(rig.Output().State().videoEnabled);
  EXPECT_EQ(rig.renderer.CurrentDevice(), 1);
}

// Each case is what the card refuses or its model lacks, the frames' format, the enables it should
// see and the first frame's result.
struct Refusal {
  const char* what;
  sim::CardProfile card;
  uint32_t format;
  CallList video;
  CallList audio;
  HRESULT played = S_OK;
};

// Video and sound are given up differently. The video list holds one enable that already lacks the
// refused flag, while for sound each try is seen: 16 channels, though the clip has two, then 8,
// then 2. The Quad 2 cases name no refused flags; the model name alone makes the renderer leave
// out VANC, and in SD VITC as well.
TEST(Renderer, GivesUpOneThingAtATimeUntilTheCardAgrees) {
  const uint32_t stereoFormat = eMVF_HD1080_25p | kStereoTopBottom | kStereoFullSize;
  const uint32_t plain = decklink::kOutputRp188 | decklink::kOutputVitc | decklink::kOutputVanc;
  const Refusal cases[] = {
      {"3D",
       {.refusedOutputFlags = decklink::kOutputDualStream3D},
       stereoFormat,
       {ArgumentList(DisplayMode::Hd1080p25, plain)},
       {ArgumentList(48000, 16, 16, 0)}},
      {"timecode",
       {.refusedOutputFlags = decklink::kOutputRp188},
       eMVF_PAL,
       {ArgumentList(DisplayMode::Pal, plain & ~decklink::kOutputRp188)},
       {ArgumentList(48000, 16, 16, 0)}},
      {"VITC and VANC in SD on a Quad 2",
       {.modelName = L"DeckLink Quad 2"},
       eMVF_PAL,
       {ArgumentList(DisplayMode::Pal, decklink::kOutputRp188)},
       {ArgumentList(48000, 16, 16, 0)}},
      {"VANC in HD on a Quad 2",
       {.modelName = L"DeckLink Quad 2"},
       eMVF_HD1080_50i,
       {ArgumentList(DisplayMode::Hd1080i50, decklink::kOutputRp188 | decklink::kOutputVitc)},
       {ArgumentList(48000, 16, 16, 0)}},
      {"many channels",
       {.audioChannels = {2}},
       eMVF_PAL,
       {ArgumentList(DisplayMode::Pal, plain)},
       {ArgumentList(48000, 16, 16, 0), ArgumentList(48000, 16, 8, 0),
        ArgumentList(48000, 16, 2, 0)}},
      {"all sound",
       {.audioChannels = {}},
       eMVF_PAL,
       {ArgumentList(DisplayMode::Pal, plain)},
       {ArgumentList(48000, 16, 16, 0), ArgumentList(48000, 16, 8, 0),
        ArgumentList(48000, 16, 2, 0)},
       kRefusedByCard},
  };
  for (const Refusal& refusal : cases) {
    SCOPED_TRACE(refusal.what);
    const Rig rig(Settings{}, {refusal.card});
    const Clip clip(refusal.format);
    EXPECT_EQ(rig.renderer.Put(clip(0)), refusal.played);
    if (refusal.played != S_OK) continue;
    rig.Put(clip, 1, 19);

    EXPECT_EQ(VideoEnables(rig), refusal.video) << "one enable for all frames";
    EXPECT_EQ(rig.Calls("Output.EnableAudioOutput"), refusal.audio);
    EXPECT_EQ(rig.Shown().size(), 20u);
  }
}

TEST(Renderer, PlaysBothEyesOfAStereoFrameFromOnePicture) {
  const Rig rig;
  const sim::PlayedFrame played =
      rig.Play(Clip(eMVF_HD1080_25p | kStereoTopBottom | kStereoFullSize)(0));
  EXPECT_EQ(VideoEnables(rig),
            CallList{ArgumentList(DisplayMode::Hd1080p25,
                                  kAllAncillary | decklink::kOutputDualStream3D)});
  EXPECT_EQ(played.video.width, 1920);
  EXPECT_EQ(played.video.height, 1080);
  // Both addresses lie in one buffer with the right eye below the left: 1080 rows of 1920 pixels
  // at 2 bytes each make 4'147'200 bytes.
  EXPECT_EQ(static_cast<const uint8_t*>(played.rightEyeAddress) -
                static_cast<const uint8_t*>(played.address),
            4'147'200);
}

// A picture whose pixels the card has no format for is shown in the card's 8-bit YUV.
TEST(Renderer, ShowsPixelsTheCardHasNoFormatFor) {
  const Rig rig;
  const sim::PlayedFrame played = rig.Play(Clip(eMVF_PAL, kRGB24)(0));
  EXPECT_EQ(played.video.fourcc, kUYVY);
  EXPECT_EQ(played.pictureNumber, 0u);
}

// Fills a PAL picture with two alternating pixels. Each step writes 8 bytes, so the picture's size
// must be a multiple of 8, or the last copy would run past its end.
Frame FrameOfPixels(std::array<uint8_t, 4> even, std::array<uint8_t, 4> odd) {
  const VideoProps video = Completed(VideoPropsFromFormat(eMVF_PAL, kARGB32));
  Bytes picture(PictureBytes(video));
  for (size_t at = 0; at < picture.size(); at += 8) {
    std::ranges::copy(even, picture.begin() + at);
    std::ranges::copy(odd, picture.begin() + at + 4);
  }
  return MakeFrame({.video = video, .picture = picture});
}

// One keying setting with the keyer state it should leave and the two pixels it should play, in
// the byte order blue, green, red, alpha.
struct KeyingCase {
  const wchar_t* keying;
  sim::KeyerState keyer;
  Bytes even;  // Of 100, 100, 100, 200.
  Bytes odd;   // Of 50, 50, 50, 51.
};

TEST(Renderer, KeysStraightColourAndShowsTheKeyAsGrey) {
  // Colour is divided by alpha and rounded down: 100 * 255 / 200 is 127 and 50 * 255 / 51 is 250,
  // while alpha is kept. With "key" the alpha takes the place of all three colours, its own byte
  // becomes 0 and the keyer stays off. External and internal keying differ only in the keyer's
  // second field.
  const KeyingCase cases[] = {
      {L"external", {true, true, 255}, {127, 127, 127, 200}, {250, 250, 250, 51}},
      {L"internal", {true, false, 255}, {127, 127, 127, 200}, {250, 250, 250, 51}},
      {L"key", {}, {200, 200, 200, 0}, {51, 51, 51, 0}},
  };
  for (const KeyingCase& keying : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(keying.keying)));
    const Rig rig;
    ASSERT_OK(rig.renderer.Set(L"keying", keying.keying));
    const Frame frame = FrameOfPixels({100, 100, 100, 200}, {50, 50, 50, 51});
    const Bytes given = Snapshot(frame).picture;
    const sim::PlayedFrame played = rig.Play(frame);

    EXPECT_EQ(rig.Calls("Output.CreateVideoFrame").back().at(3),
              static_cast<int64_t>(PixelFormat::Bgra8));
    EXPECT_EQ(rig.Card().Keyer(), keying.keyer);
    ASSERT_TRUE(played.picture);
    EXPECT_EQ(Bytes(played.picture->begin(), played.picture->begin() + 4), keying.even);
    EXPECT_EQ(Bytes(played.picture->begin() + 4, played.picture->begin() + 8), keying.odd);
    EXPECT_EQ(Snapshot(frame).picture, given) << "the client's picture is left alone";

    ASSERT_OK(rig.renderer.Set(L"keying", L"disable"));
    EXPECT_FALSE(rig.Card().Keyer().enabled);
  }
}

TEST(Renderer, ErasesTheScreenOnLine21AfterABreakWithoutTouchingTheClientsPicture) {
  const Rig rig;
  const Clip clip(eMVF_NTSC, kUYVY);
  constexpr Cea608Pairs kGiven = {{0xC1, 0xC2}, {0x80, 0x80}};
  const Cea608Pairs expected[] = {
      {{0x94, 0xAE}, {0x15, 0xAE}}, {{0x94, 0x2C}, {0x15, 0x2C}}, kGiven};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Frame frame = clip(i, i == 0 ? kStreamBreak : 0);
    ASSERT_OK(frame->SetSideData(Bstr(kSideDataCea608).Get(), sizeof kGiven, &kGiven));
    const Bytes given = Snapshot(frame).picture;

    const sim::PlayedFrame played = rig.Play(frame);
    ASSERT_TRUE(played.picture);
    const auto pairs = FindLine21Captions(*played.picture, played.video);
    ASSERT_TRUE(pairs);
    EXPECT_EQ(pairs->field1, expected[i].field1);
    EXPECT_EQ(pairs->field2, expected[i].field2);
    EXPECT_NE(played.address, FramePicture(frame.Get()).data());
    EXPECT_EQ(Snapshot(frame).picture, given);
  }
}

TEST(Renderer, PrerollsThenStartsAndCountsWhatTheCardReports) {
  const Rig rig(Engine::Scheduled, {{L"file.buffers", L"3"}});
  // These results alter only what the card reports. All 100 pictures are still expected below,
  // while the counters must show two late and one dropped.
  rig.Output().SetFaults({.completions = {Completion::Shown, Completion::Late, Completion::Late,
                                          Completion::Dropped}});
  rig.Put(Clip(eMVF_PAL, kYUY2), 0, 100);
  // With file.buffers set, puts only queue their frames, so the results are read after all 100
  // have been played.
  ASSERT_TRUE(rig.WaitForFrames(100));

  const auto order =
      rig.Card().Log().Order({"Output.ScheduleVideoFrame", "Output.StartScheduledPlayback"});
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(
      std::vector(order.begin(), order.begin() + 4),
      (std::vector<std::string>{"Output.ScheduleVideoFrame", "Output.ScheduleVideoFrame",
                                "Output.ScheduleVideoFrame", "Output.StartScheduledPlayback"}));
  const CallList scheduled = rig.Calls("Output.ScheduleVideoFrame");
  ASSERT_GE(scheduled.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // Times start at 0 and advance by one PAL frame, a 25th of the ticks in a second: frame 2
    // starts at 800'000.
    EXPECT_EQ(scheduled[i], ArgumentList(i * 400'000, 400'000, kTicksPerSecond));
  }
  EXPECT_EQ(rig.Calls("Output.StartScheduledPlayback"),
            CallList{ArgumentList(0, kTicksPerSecond, 1000)});

  EXPECT_EQ(PictureNumbers(rig.Shown()), Counting(0, 100));
  EXPECT_EQ(rig.Stat(L"bmd.late"), 2);
  EXPECT_EQ(rig.Stat(L"bmd.dropped"), 1);
}

// The card keeps every frame it is given, and so has soon taken all buffers.
TEST(Renderer, FailsAFrameWhenTheCardKeepsEveryBuffer) {
  const Rig rig;
  rig.Output().SetFaults({.withholdFrames = true});
  const Clip converted(eMVF_PAL, kYUY2);
  HRESULT result = S_OK;
  for (int i = 0; i < 5 && SUCCEEDED(result); ++i) result = rig.renderer.Put(converted(i));
  EXPECT_EQ(result, E_OUTOFMEMORY);
  EXPECT_GE(rig.Stat(L"bmd.error"), 1);

  rig.Output().SetFaults({});
  // The failure is not lasting: once the card gives frames back, the same renderer plays the next
  // one.
  EXPECT_OK(rig.renderer.Put(converted(5)));
  EXPECT_EQ(rig.Shown().back().pictureNumber, 5u);
}

// The output step is held up on its way to the card, so that puts fill the queue.
TEST(Renderer, RefusesFileFramesAndDropsTheOldestLiveOnesWhenTheQueueIsFull) {
  const struct {
    uint64_t flags;
    HRESULT lastPut;
    double refused;
  } cases[] = {{0, S_FALSE, 1}, {kLiveFrame, S_OK, 0}};
  for (const auto& queue : cases) {
    SCOPED_TRACE(queue.flags);
    const Rig rig(Settings{{L"file.buffers", L"1"}, {L"live.buffers_max", L"2"}});
    std::latch letGo(1);
    std::atomic<int> entered = 0;
    rig.Card().Log().OnCall("Output.CreateVideoFrame", [&] {
      ++entered;
      // Holds the output step until the test lets go; after count_down the latch stays open, so
      // later frames pass without stopping.
      letGo.wait();
    });
    const Clip clip(eMVF_PAL, kYUY2);
    EXPECT_OK(rig.renderer.Put(clip(0, queue.flags)));
    // Frame 0 must have left the queue before more are put, or it would take up a place in it.
    // Then file frame 1 fills the queue of one and frame 3 is refused, while live frames 1 and 2
    // fill the queue of two and frame 3 pushes out frame 1.
    ASSERT_TRUE(WaitUntil([&] { return entered > 0; }));
    EXPECT_OK(rig.renderer.Put(clip(1, queue.flags)));
    if (queue.flags) {
      EXPECT_OK(rig.renderer.Put(clip(2, queue.flags)));
    }
    EXPECT_EQ(rig.renderer.Put(clip(3, queue.flags)), queue.lastPut);
    // This count rises only for a refused frame, the one below for either kind of overflow.
    EXPECT_EQ(rig.Stat(L"buffer_overlow"), queue.refused);
    EXPECT_EQ(rig.Stat(L"buffer.overflow"), 1);

    letGo.count_down();
    // Played in the end are frames 0 and 1 of the file, or 0, 2 and 3 of the live stream.
    ASSERT_TRUE(WaitUntil([&] { return rig.Stat(L"video_frames") >= (queue.flags ? 3 : 2); }));
    // The hook refers to entered and letGo, which are destroyed before the rig, so it is removed
    // while they still exist.
    rig.Card().Log().OnCall("Output.CreateVideoFrame", nullptr);
  }
}

}  // namespace
}  // namespace zd::test
