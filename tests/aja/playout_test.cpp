/*
 * Plays frames through the renderer class into a simulated card and compares what arrives there
 * with pictures and tones from the same generators that filled the frames. A frame goes in through
 * Put, waits in the renderer, is transferred to the card's ring and comes out at the recorder. Put
 * returns before the transfer, so a test has to take the frame from the recorder, or wait for the
 * logged call, before it looks at the card. The card's log also counts calls and makes chosen ones
 * fail. Install replaces the card, the recorder and the client together, so settings made earlier
 * are gone after it.
 */
#include "tests/aja/rig/rig.h"
#include "tests/support/results.h"

#include <vfwmsgs.h>

#include <cmath>
#include <cstring>

namespace zd::test {
namespace {

using ntv2::RouterInput;

constexpr VideoProps kPal = {.format = eMVF_PAL};
// One sample for each of 16 channels at 32 bits, or 64 bytes. A PAL frame with 1920 samples thus
// takes 122880 bytes.
constexpr int64_t kCardBlock = 16 * sizeof(int32_t);

class AjaPlayout : public testing::Test {
 protected:
  AjaPlayout() { Install({}); }

  // The old client and recorder go first, because they use the card that the new rig replaces. The
  // new recorder is in place before a client can play anything.
  void Install(const sim::Ntv2CardProfile& card) {
    renderer.reset();
    output.reset();
    rig.emplace(std::vector{card});
    output.emplace(Card());
    renderer.emplace(CLSID_ZDRendererAJA);
  }
  sim::Ntv2CardControl& Card() { return rig->Card(); }
  void Close() { EXPECT_OK(renderer->As<IZDDevice>()->CloseDevice()); }

  // Returns the next frame the card shows, which is the one just put only if no earlier frame is
  // still waiting.
  Played Play(const ComPtr<IMFrame_I>& frame, const wchar_t* hints = nullptr,
              ntv2::Channel channel = 0) {
    ThrowIfFailed(renderer->Put(frame, hints));
    return output->Next(channel);
  }
  // Fills the ring to that level, and the place of the pending frame.
  void Stall(int level) {
    // For level 3 this puts four frames and waits for 1, 2, 3 and again 3 transfers. Without the
    // wait, a frame could still hold the pending place when the next one comes. The calls are
    // counted from the start of the log, so the card must be newly installed.
    for (int i = 0; i <= level; ++i) {
      ASSERT_OK(renderer->Put(NumberedFrame(kPal, i)));
      rig->WaitForCalls("Play", std::min(i + 1, level));
    }
  }

  // A picture without a readable number gives UINT32_MAX, which matches none of the numbers used
  // here.
  static int64_t Number(const Played& played, uint32_t format = eMVF_PAL, size_t skip = 0) {
    return sim::ReadPictureNumber(VideoPropsFromFormat(format),
                                  std::span(played.video).subspan(skip))
        .value_or(UINT32_MAX);
  }
  // Compares the beginning only, so the card may get more bytes than the picture has.
  static bool Shows(const Played& played, const std::vector<uint8_t>& picture) {
    return played.video.size() >= picture.size() &&
           std::memcmp(played.video.data(), picture.data(), picture.size()) == 0;
  }

  // Whether the card got the stereo test tone from that sample on: one sample late, on its first
  // two channels, and with the range of 16 bits stretched over that of 32.
  static bool CarriesTone(const Played& played, int64_t first, int64_t samples) {
    // Checked first, since the loop below reads exactly that many samples without looking at the
    // end again.
    if (std::ssize(played.audio) != samples * kCardBlock) return false;
    const auto* word = reinterpret_cast<const int32_t*>(played.audio.data());
    // The start at first - 1 is the delay of one sample. From sample 0 on, the first number is -1,
    // which has to be silent.
    for (int64_t number = first - 1; number < first + samples - 1; ++number) {
      for (int channel = 0; channel < 16; ++channel, ++word) {
        const bool silent = number < 0 || channel >= 2;
        // Stretches the range evenly: -32768 becomes -1 and 32767 becomes 1.
        const double level = silent ? 0 : (sim::ToneSample(number, channel) + 0.5) / 32767.5;
        // Silence must be exactly 0. For the tone, 512 leaves room for rounding and is still far
        // below one step of 16 bits, which is 65536 here.
        if (std::abs(*word - level * 0x1p31) > (silent ? 0 : 512)) return false;
      }
    }
    return true;
  }

  // Destroyed in reverse order, so the client and the recorder are gone before the card they use.
  std::optional<AjaRig> rig;
  std::optional<PlayoutRecorder> output;
  std::optional<Client> renderer;
};

TEST_F(AjaPlayout, PlaysEveryFrameFromItsOwnBufferWithAudioAndTimecode) {
  const VideoProps video = VideoPropsFromFormat(eMVF_HD1080_50i, kHDYC);
  const sim::TestPicture pictures(video);
  // At 25 frames a second, 1920 samples are one frame's share of 48000, so the sound of frame i
  // starts at sample i * 1920.
  for (uint8_t i = 0; i < 20; ++i) {
    const auto frame = NumberedFrame(video, i, 1920, {.timecode = {10, 20, 30, i}});
    const Played played = Play(frame);
    // The address is that of the frame's own picture, so the card was fed without a copy in
    // between.
    EXPECT_EQ(played.address, FramePicture(frame.Get()).data());
    EXPECT_TRUE(Shows(played, pictures.Draw(i)));
    EXPECT_TRUE(CarriesTone(played, i * 1920, 1920));
    EXPECT_EQ(played.timecode, (ntv2::Timecode{10, 20, 30, i}));
    EXPECT_EQ(played.timecodeFormat, ntv2::TimecodeFormat{2});
  }
  EXPECT_EQ(rig->core.Counts().pictureCopies, 0);
  EXPECT_EQ(rig->TaskMode(), 2u);

  renderer.reset();
  EXPECT_EQ(rig->TaskMode(), 1u);
  EXPECT_EQ(Card().Ring(kOut, 0).state, ntv2::CirculateState::Disabled);
  EXPECT_EQ(rig->core.LiveFrames(), 0);
}

TEST_F(AjaPlayout, ConvertsWhatDoesNotHaveTheCardsLayout) {
  rig->core.GuardPictures();
  const uint32_t format = eMVF_HD720_50p;
  const std::vector<uint8_t> exact = sim::TestPicture(VideoPropsFromFormat(format, kUYVY)).Draw(7);
  // The flag tells whether the card must get exactly the expected bytes. That holds where just the
  // byte order or the row length differs, such as rows of 2688 bytes instead of 2560. With another
  // depth, colour model or size, it is enough that the picture's number survives.
  const std::pair<VideoProps, bool> cases[] = {
      {{format, kUYVY}, true},
      {{format, kYUY2}, true},
      {{format, kUYVY, 1280, 720, 2688}, true},
      {{.fourcc = kUYVY, .width = 1280, .height = 720, .rate = 50}, true},
      {{format, kV210}, false},
      {{format, kR210}, false},
      {{format, kARGB32, 1280, 720}, false},
      {{format, kRGB24, 1280, -720}, false},
      {{format, kHDYC, 640, 360}, false}};
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    ASSERT_OK(renderer->Put(NumberedFrame(test.first, 7)));
    const Played played = output->Next();
    EXPECT_EQ(Number(played, format), 7);
    EXPECT_TRUE(!test.second || Shows(played, exact));
  }
  // All nine frames end up in the same format on the card, so the ring is set up once and not
  // again for each layout.
  EXPECT_EQ(Card().Log().Count("InitCirculate"), 1);

  // White is the same by either colour matrix, but the yellow beside it is not.
  const Played rgb = Play(NumberedFrame({format, kARGB32}, 7));
  const std::vector<uint8_t> hd = sim::TestPicture(VideoPropsFromFormat(format, kHDYC)).Draw(7);
  // Row 20, at 2560 bytes a row, and there byte 480, which is pixel 240.
  const size_t inYellowBar = 20 * 2560 + 480;
  // Four bytes are two pixels with their shared colour. The 2 allows for rounding, not for the
  // wrong matrix.
  for (size_t i = inYellowBar; i < inYellowBar + 4; ++i) EXPECT_NEAR(rgb.video[i], hd[i], 2);
}

TEST_F(AjaPlayout, PutsThePictureBelowBlackVancRows) {
  const VideoProps video = VideoPropsFromFormat(eMVF_HD1080_50i);
  rig->core.GuardPictures();
  renderer->Set(L"vanc.enabled", L"true");
  for (const auto& [wide, rows] : {std::pair{L"false", size_t{32}}, {L"true", size_t{34}}}) {
    renderer->Set(L"vanc.wide", wide);
    // The channel is set up anew by the next Put, which then finds the changed setting.
    Close();
    const Played played = Play(NumberedFrame(video, 3));
    std::vector<uint8_t> expected(rows * 3840, 0x10);
    // Black has 0x10 for brightness and 0x80 for both colour parts, and in this layout the colour
    // comes first in each pair of bytes.
    for (size_t i = 0; i < expected.size(); i += 2) expected[i] = 0x80;
    const std::vector<uint8_t> picture = sim::TestPicture(video).Draw(3);
    expected.insert(expected.end(), picture.begin(), picture.end());
    EXPECT_TRUE(Shows(played, expected));
    EXPECT_EQ(Card().ChannelState(0).control, 0x80000000);
  }

  // A picture with blanking lines of its own keeps them only where they fill the raster.
  VideoProps tall = video;
  // The wide setting is still on, so the raster has 34 + 1080 = 1114 rows. The taller picture
  // fills it exactly, while the other brings only 20 rows of its own.
  for (const int rows : {1114, 1100}) {
    tall.height = rows;
    std::vector<uint8_t> picture = sim::TestPicture(video).Draw(4);
    picture.insert(picture.begin(), (rows - 1080) * size_t{3840}, 0x55);
    const Played played = Play(MakeFrame({tall, picture}));
    // The last row above the picture: either the frame's own filling or the colour byte of black.
    EXPECT_EQ(played.video[33 * 3840], rows == 1114 ? 0x55 : 0x80);
    // In both cases the last 1080 rows of the frame must land below the 34 blanking rows.
    EXPECT_EQ(std::memcmp(&played.video[34 * 3840], &picture.end()[-3840 * 1080], 3840 * 1080), 0);
  }

  // Blanking rows are still enabled in the settings, but a PAL picture starts at the very top.
  EXPECT_EQ(Number(Play(NumberedFrame(kPal, 5))), 5);
  EXPECT_EQ(Card().ChannelState(0).vanc, ntv2::VancMode::Off);
}

TEST_F(AjaPlayout, FollowsTheCardsCadenceAndStartsEachFormatWithFreshAudio) {
  // Twice what the card takes, so that much is left over.
  Play(NumberedFrame(kPal, 0, 3840));

  int64_t sent = 0;
  int64_t played = 0;
  const VideoProps ntsc = {.format = eMVF_NTSC};
  // At 29.97 frames a second a frame lasts 1601.6 samples, so five frames take 8008 in this
  // pattern. That the tone starts from 0 shows that the PAL frame's leftover sound is gone.
  for (const int64_t due : {1602, 1601, 1602, 1601, 1602}) {
    // The delay of one sample saves one at the start: 1601 samples and the leading silence make up
    // the 1602 that are due. From then on 1602 a frame keeps just ahead of the card.
    const int samples = sent == 0 ? 1601 : 1602;
    const auto frame = MakeFrame({.video = ntsc,
                                  .audio = kStereo,
                                  .sound = sim::MakeTone(kStereo, sent, samples),
                                  .times = {.timecode = {1, 2, 3, 4, kTimecodeDropFrame}}});
    const Played out = Play(frame);
    EXPECT_TRUE(CarriesTone(out, played, due)) << played;
    EXPECT_EQ(out.timecodeFormat, ntv2::TimecodeFormat{4});
    sent += samples;
    played += due;
  }
}

TEST_F(AjaPlayout, DropsAudioThatStaysLeftOverButKeepsBurstsWhole) {
  constexpr int kDue = 1920;
  constexpr int kFrames = 104;
  // Each case gives the samples that come with a frame, and how far the tone must jump ahead at
  // frames 50 and 100. A burst is used up before the next one arrives, so nothing stays over.
  // Three frames' worth at the start leaves two for good, which go at frame 50. With 20 too many
  // each time, 51 * 20 = 1020 go at frame 100: what had piled up after frames 0 to 50, not all
  // that is there by then.
  const struct {
    int (*samples)(int frame);
    int64_t droppedAt50, droppedAt100;
  } cases[] = {// A second of sound at a time, and a delay too short to notice.
               {[](int frame) { return frame % 25 == 0 ? 25 * kDue : 0; }, 0, 0},
               {[](int frame) { return frame == 0 ? kDue + 900 : kDue; }, 0, 0},
               // Too much once, and a little too much all the time.
               {[](int frame) { return frame == 0 ? 3 * kDue : kDue; }, 2 * kDue, 0},
               {[](int) { return kDue + 20; }, 0, 51 * 20}};
  const std::vector<uint8_t> picture = sim::TestPicture(Completed(kPal)).Draw(0);
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    // Leaves no sound from the case before, and lets the frames be counted from 0 again.
    Close();
    int64_t sent = 0;
    int64_t next = 0;
    // The tone sample at which the frame's sound must begin. It moves on by what the card takes,
    // however much was sent.
    for (int i = 0; i < kFrames; ++i, next += kDue) {
      if (i == 50) next += test.droppedAt50;
      if (i == 100) next += test.droppedAt100;
      const int samples = test.samples(i);
      const Played played =
          Play(MakeFrame({kPal, picture, kStereo, sim::MakeTone(kStereo, sent, samples)}));
      // Stops at the first mismatch, since a shift would make the frames after it fail as well.
      ASSERT_TRUE(CarriesTone(played, next, kDue)) << i;
      sent += samples;
    }
  }
}

TEST_F(AjaPlayout, PlaysSilenceDuringAPauseAndNothingOnACardWithoutAudio) {
  const std::vector<uint8_t> silence(1920 * kCardBlock);
  // With the one silent sample in front, 1919 fill the frame exactly, so nothing is left to sound
  // during the pause.
  Play(NumberedFrame(kPal, 0, 1919));
  EXPECT_TRUE(Play(NumberedFrame(kPal, 1, 1920, {.flags = 0x21})).audio == silence);
  EXPECT_TRUE(Play(NumberedFrame(kPal, 2)).audio == silence);
  EXPECT_FALSE(Play(NumberedFrame(kPal, 3, 1920, {.flags = kStreamBreak})).audio == silence);

  // Without audio channels the expected size is 0, and with eight it is 1920 * 4 * 8 = 61440
  // bytes.
  for (const uint32_t channels : {0, 8}) {
    Install({.audioChannels = channels});
    EXPECT_EQ(Play(NumberedFrame(kPal, 0, 1920)).audio.size(), 1920 * 4 * channels);
  }
}

TEST_F(AjaPlayout, ProgramsTheChannelFromItsProperties) {
  Install({.audioSystems = 2});
  ASSERT_OK(renderer->SetDevice(2));
  renderer->Set(L"ref-in", L"sdi3");
  Play(NumberedFrame({eMVF_HD720_50p}, 0), nullptr, 2);
  const sim::Ntv2ChannelState channel = Card().ChannelState(2);
  EXPECT_EQ(channel.outputStandard, ntv2::VideoFormat{17});
  EXPECT_EQ(channel.direction, kOut);
  // The rate is found on channel 0 although the client plays on channel 2, but the format of
  // channel 0 must stay untouched.
  EXPECT_EQ(Card().ChannelState(0).rate, ntv2::FrameRate{8});
  EXPECT_EQ(Card().ChannelState(0).format, ntv2::VideoFormat::Unknown);
  EXPECT_EQ(Card().Reference(), ntv2::ReferenceSource{6});
  EXPECT_EQ(Card().RoutedTo(RouterInput::SdiOutput, 2), 36u);
  EXPECT_EQ(Card().Register({141}), 36u << 16);
  EXPECT_EQ(Card().Register({267}), 1u << 16);
  EXPECT_EQ(Card().Register({95}), 1u << 8);
  EXPECT_EQ(Card().Log().Calls("InitCirculate").back(), (sim::Arguments{6, 14, 20, 0}));
  EXPECT_EQ(Card().AudioState(0).channels, 16u);

  // Choosing the current entry again changes nothing and must not give up its lock.
  EXPECT_HR(renderer->SetDevice(2), S_FALSE);
  EXPECT_TRUE(rig->IsLocked(L"Ch2"));
  ASSERT_OK(renderer->SetDevice(1));
  EXPECT_FALSE(rig->IsLocked(L"Ch2"));
  // An empty name sets several properties from one string.
  renderer->Set(L"", L"ref-in='moon' hdmi-out='false' multiformat='false'");
  Play(NumberedFrame(kPal, 0), nullptr, 1);
  // "moon" names no reference, so the earlier one stays.
  EXPECT_EQ(Card().Reference(), ntv2::ReferenceSource{6});
  EXPECT_EQ(Card().Register({141}), 36u << 16);
  // Without multiformat the format goes to channel 0, even though the client plays on channel 1.
  // 33 is the card's code for PAL.
  EXPECT_EQ(Card().Log().Calls("SetVideoFormat").back(), (sim::Arguments{0, 33}));
  EXPECT_EQ(Card().ChannelState(1).outputAudio, 1u);
  EXPECT_EQ(Card().AudioState(1).control, 0u);

  Install({.hasHdmi = false, .hasAnalog = true});
  // The reference must be right in the end although setting it fails once, and the lasting failure
  // below must not keep the frame from playing.
  Card().Log().Fail("SetReference", {.times = 1});
  Card().Log().Fail("SubscribeVertical");
  Play(NumberedFrame(kPal, 0));
  EXPECT_EQ(Card().Reference(), ntv2::ReferenceSource{3});
  EXPECT_EQ(Card().Register({141}), 8u << 16);
}

TEST_F(AjaPlayout, ReportsWhatItCannotPlay) {
  EXPECT_HR(renderer->Put(nullptr), E_POINTER);
  for (const VideoProps& video : {VideoProps{eMVF_4K_UHD_25p}, VideoProps{eMVF_2K_DCI_25p},
                                  VideoProps{.fourcc = kUYVY, .width = 64, .height = 64}}) {
    // Plays something first, so that there are locks which the refused frame must give back.
    Play(NumberedFrame(kPal, 0));
    EXPECT_HR(renderer->Put(MakeFrame({.video = video})), kFormatRefused);
    EXPECT_FALSE(rig->IsLocked(L"Ch0") || rig->IsLocked(L"FmtOrRate7777"));
  }
  for (const char* call : {"SetVideoFormat", "ApplyRoutes", "InitCirculate", "StartCirculate"}) {
    // Each call fails once. A later round can reach its own failing call only if the Put before it
    // left nothing half set up.
    Card().Log().Fail(call, {.times = 1});
    EXPECT_HR(renderer->Put(NumberedFrame(kPal, 0)), kFormatRefused) << call;
  }

  const auto lying = NumberedFrame(kPal, 0);
  const AVProps larger = {VideoPropsFromFormat(eMVF_HD720_50p)};
  // The frame now claims 1280 by 720 pixels over a buffer made for PAL. Believing it would mean
  // reading past the end, so Put must compare the size with the buffer.
  lying->SetAVProps(&larger, 0);
  EXPECT_HR(renderer->Put(lying), E_INVALIDARG);
}

TEST_F(AjaPlayout, KeepsTheRingToItsLimitAndTimesOutWhenItStalls) {
  // The setting, the card's usable frames and the level that results: 3 by default, with "1"
  // raised to 2, "9" cut to 5, and a card with three usable frames held to 2.
  const std::tuple<const wchar_t*, int32_t, int> cases[] = {
      {nullptr, 64, 3}, {L"1", 64, 2}, {L"9", 64, 5}, {nullptr, 3, 2}};
  for (const auto& [buffers, usableFrames, level] : cases) {
    SCOPED_TRACE(level);
    Install({.usableFrames = usableFrames});
    if (buffers) renderer->Set(L"driver.buffers", buffers);
    Stall(level);
    EXPECT_HR(renderer->Put(NumberedFrame(kPal, 99)), kErrorTimeout);
    EXPECT_EQ(Card().Ring(kOut, 0).bufferLevel, level);
    // The frame in the pending place comes out too, which makes level + 1 in all. The refused
    // number 99 does not.
    for (int i = 0; i <= level; ++i) EXPECT_EQ(Number(output->Next()), i);
  }
}

TEST_F(AjaPlayout, LosesNoFrameToAFailedTransferAndReportsLastingFailures) {
  // The first two attempts fail and the third gets through, so this one frame accounts for three
  // calls.
  Card().Log().Fail("Play", {.times = 2});
  const Played first = Play(NumberedFrame(kPal, 0, 1920));
  EXPECT_EQ(Number(first), 0);
  EXPECT_TRUE(CarriesTone(first, 0, 1920));

  Card().Log().Fail("Play");
  EXPECT_OK(renderer->Put(NumberedFrame(kPal, 1)));
  // The fourth call is the first attempt at frame 1. Once it is seen, the pending place is free
  // for frame 2, and frame 3 finds no room.
  rig->WaitForCalls("Play", 4);
  EXPECT_OK(renderer->Put(NumberedFrame(kPal, 2)));
  EXPECT_HR(renderer->Put(NumberedFrame(kPal, 3)), kErrorTimeout);
  Close();
  EXPECT_EQ(rig->core.LiveFrames(), 0);
}

TEST_F(AjaPlayout, RestartsARingThatWasStoppedButNeverTakesAnothersForItsOwn) {
  Play(NumberedFrame(kPal, 0));
  // Stops the ring behind the renderer's back. The next frame must start it again instead of
  // waiting forever.
  Card().Card().StopCirculate(ntv2::Crosspoint{0});
  EXPECT_EQ(Number(Play(NumberedFrame(kPal, 1))), 1);

  Close();
  const Client other(CLSID_ZDRendererAJA);
  ASSERT_OK(other.Put(NumberedFrame(kPal, 2)));
  EXPECT_HR(renderer->Put(NumberedFrame(kPal, 3)), kChannelInUse);
  // Closing the client that was refused must not stop the ring, which belongs to the other one
  // now.
  Close();
  EXPECT_EQ(Card().Ring(kOut, 0).state, ntv2::CirculateState::Running);
}

TEST_F(AjaPlayout, QueuesInOrderCountsRefusalsAndStaysClosed) {
  renderer->Set(L"input.buffers", L"2");
  for (int i = 0; i < 2; ++i) ASSERT_OK(renderer->Put(NumberedFrame(kPal, i)));
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Number(output->Next()), i);

  // A live frame waits for no room, whatever the time-out.
  const auto file = NumberedFrame(kPal, 0);
  const auto live = NumberedFrame(kPal, 0, 0, {.flags = kLiveFrame});
  int refused = 0;
  for (int i = 0; i < 20; ++i) {
    // Neither call may wait: the file frame has a time-out of 0, and the live one ignores its -1.
    const HRESULT result =
        i % 2 ? renderer->Put(live, nullptr, -1) : renderer->Put(file, nullptr, 0);
    ASSERT_TRUE(SUCCEEDED(result));
    // S_FALSE is a success code, so a refused frame passes the assertion above and is counted
    // here.
    refused += result == S_FALSE;
  }
  // How many are refused depends on timing, so the number is just compared with the renderer's own
  // count.
  EXPECT_GT(refused, 0);
  EXPECT_EQ(renderer->GetInt(L"stat::buffer_overlow"), refused);
  EXPECT_FALSE(renderer->Find(L"stat::buffer.overflow"));

  Close();
  const int64_t starts = Card().Log().Count("StartCirculate");
  // Gives a frame still queued at Close the time to open the card again, which must not happen.
  Sleep(50);
  EXPECT_EQ(Card().Log().Count("StartCirculate"), starts);
  EXPECT_FALSE(rig->IsLocked(L"Ch0"));
  EXPECT_EQ(rig->TaskMode(), 1u);
}

TEST_F(AjaPlayout, CopiesForeignFramesAndAppliesHintsWithoutTouchingTheFrame) {
  const auto frame = NumberedFrame(kPal, 9);
  const std::vector<uint8_t> original = Snapshot(frame).picture;
  EXPECT_NE(Number(Play(frame, L"mirror='vert'")), 9);
  renderer->Set(L"mirror", L"vert");
  EXPECT_NE(Number(Play(frame)), 9);
  // A hint wins over the property, even when it is empty.
  EXPECT_EQ(Number(Play(frame, L"mirror=''")), 9);
  EXPECT_TRUE(Snapshot(frame).picture == original);

  rig->core.MakeForeign(frame.Get());
  // Counted from here, so that the frames taken for mirroring above do not matter.
  const int64_t taken = rig->core.Counts().framesTaken;
  // Any of the frame's interfaces may stand in for the declared one.
  auto* const asBuffer = reinterpret_cast<IMFrame_I*>(frame.As<IFrameBuffer>().Get());
  const Played copy = Play(asBuffer, L"mirror=''");
  EXPECT_EQ(Number(copy), 9);
  // A different address shows that the card was fed from a copy and not from the foreign frame's
  // memory.
  EXPECT_NE(copy.address, FramePicture(frame.Get()).data());
  EXPECT_EQ(rig->core.Counts().framesTaken, taken + 2);

  rig->core.Fail(CoreCall::CopyForOutput);
  EXPECT_HR(renderer->Put(frame), E_OUTOFMEMORY);
}

TEST_F(AjaPlayout, OffersStandardFormatsOnly) {
  const auto list = FormatListType::Selected;
  // Selects 720 50p, yet the PAL frame at the end must still arrive as it is.
  EXPECT_OK(renderer->SetVideoFormat(list, {eMVF_HD720_50p}));
  EXPECT_HR(renderer->SetVideoFormat(list, {.fourcc = kUYVY, .width = 64, .height = 64}),
            VFW_E_TYPE_NOT_ACCEPTED);
  EXPECT_EQ(renderer->AudioFormats(list).size(), 6u);
  EXPECT_HR(renderer->SetAudioFormat(list, {4, 48000, 16}), VFW_E_TYPE_NOT_ACCEPTED);
  // The choice converts nothing.
  EXPECT_EQ(Number(Play(NumberedFrame(kPal, 1))), 1);
}

}  // namespace
}  // namespace zd::test
