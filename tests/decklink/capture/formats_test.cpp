/*
 * Checks which formats a source offers, how a chosen format reaches the card and when the card's
 * signal detection takes over. The main evidence is the list of enable calls, each with mode,
 * pixel format and flags, in which flags 0 mean that detection is off. Without a choice, capture
 * starts in NTSC with detection and is enabled again once the real signal is known. An explicit
 * choice normally fixes the mode, unless autodetection is requested by property.
 */
#include "tests/decklink/capture/capture_fixture.h"

#include <vfwmsgs.h>

namespace zd::test {
namespace {

using enum DisplayMode;
using CaptureFormats = CaptureTest;

constexpr auto kInput = FormatListType::Input;
constexpr auto kSelected = FormatListType::Selected;

// The explicit 0 replaces the default flags of Enabled, which ask for detection.
sim::Arguments Fixed(DisplayMode mode, PixelFormat pixels = PixelFormat::Yuv8) {
  return Enabled(mode, pixels, 0);
}

TEST_F(CaptureFormats, TheInputListsHoldWhatTheCardTakesAndTheOthersEverything) {
  const Texts selected = source.VideoFormats(kSelected);
  ASSERT_EQ(selected.size(), 94u);
  EXPECT_EQ(selected[14], L"HD1080-50i HDYC 1920x1080@25.00iT 16:9");
  // Index 93 is the last of the 94 entries, so the list ends with the entry for no video.
  EXPECT_EQ(selected[93], L"<No Video>");
  const Texts selectedAudio = source.AudioFormats(kSelected);
  ASSERT_EQ(selectedAudio.size(), 191u);
  EXPECT_EQ(selectedAudio[64], L"48000 Hz, 2 Ch, 32-bit (float)");

  // The 36 formats that have a mode, and with detection the unspecified and the disabled one.
  EXPECT_EQ(source.VideoFormats(kInput).size(), 38u);
  EXPECT_EQ(source.AudioFormats(kInput).size(), 7u);
  // Changes the card under an existing source, and the input lists follow without a new selection.
  Card().Change([](sim::CardProfile& card) {
    card.attributes[decklink::Attribute::FormatDetection] = false;
    card.attributes[decklink::Attribute::MaxAudioChannels] = 2;
    card.refusedModes = {Hd720p50};
  });
  // Without detection the 36 formats with a mode remain, and the refused 720p50 takes one more
  // away.
  EXPECT_EQ(source.VideoFormats(kInput).size(), 35u);
  EXPECT_EQ(source.AudioFormats(kInput).size(), 3u);
  // Eight channels exceed the maximum of 2 set above.
  EXPECT_HR(source.SetAudioFormat(kInput, {8, 48000, 16}), VFW_E_TYPE_NOT_ACCEPTED);
}

TEST_F(CaptureFormats, ChoosingTheDetectedFormatTurnsDetectionOffAndUndoingItOn) {
  Start();
  Next();
  Log().Clear();
  // S_FALSE says that the format is the current one, yet the first call still enables the card
  // anew to switch detection off. The second finds that done and adds no enable call.
  EXPECT_HR(ChooseInput(eMVF_HD1080_50i), S_FALSE);
  EXPECT_HR(ChooseInput(eMVF_HD1080_50i), S_FALSE);
  EXPECT_OK(ChooseInput(eMVF_Disabled));
  EXPECT_OK(ChooseInput(eMVF_PAL));
  EXPECT_OK(source.As<IZDFormat>()->SetVideoFormat(kInput, nullptr));
  // Disabled and null both lead back to NTSC with detection. The list is compared before the next
  // picture, whose detection would add another entry.
  EXPECT_EQ(Enables(), (Calls{Fixed(Hd1080i50), Enabled(Ntsc), Fixed(Pal), Enabled(Ntsc)}));
  EXPECT_EQ(Next().props.video.format, eMVF_HD1080_50i);

  Close();
  // A detected format is forgotten with the close, and the source reports empty properties.
  EXPECT_EQ(source.VideoFormat(kInput), VideoProps{});
}

TEST_F(CaptureFormats, ChoosingTheRunningFormatDoesNotInterruptTenBitCapture) {
  source.Set(L"bmd.10bit", L"true");
  ChooseInput(eMVF_PAL);
  Start(Pal);
  Next();
  // The choice names no 10-bit pixels although the card captures them; this difference alone must
  // not cause a restart.
  EXPECT_HR(ChooseInput(eMVF_PAL), S_FALSE);
  EXPECT_EQ(Enables(), Calls{Fixed(Pal, PixelFormat::Yuv10)});
}

TEST_F(CaptureFormats, ARefusedFormatChangesNothing) {
  Card().Change([](sim::CardProfile& card) { card.refusedModes = {Hd720p50}; });
  Start();
  Next();
  EXPECT_HR(ChooseInput(eMVF_HD720_50p), VFW_E_TYPE_NOT_ACCEPTED);
  EXPECT_HR(ChooseInput(eMVF_HD1080_25p | kStereoSideBySide), VFW_E_TYPE_NOT_ACCEPTED);
  // Fails just those enable calls whose mode is PAL, so the return to the previous mode can
  // succeed.
  Log().Fail("Input.EnableVideoInput", {.when = sim::ArgumentList(Pal)});
  EXPECT_HR(ChooseInput(eMVF_PAL), VFW_E_TYPE_NOT_ACCEPTED);

  // The failed attempt has already stopped the old mode, so it must be enabled again, with
  // detection still on. Picture 1 then follows picture 0 without a gap.
  EXPECT_EQ(Enables().back(), Enabled(Hd1080i50));
  EXPECT_EQ(source.VideoFormat(kInput).format, eMVF_HD1080_50i);
  EXPECT_EQ(PictureNumber(Next()), 1u);
}

TEST_F(CaptureFormats, WithAutodetectTheSignalOverrulesTheChoice) {
  source.Set(L"bmd.autodetect_format", L"true");
  ChooseInput(eMVF_PAL);
  Start();
  EXPECT_EQ(Next().props.video.format, eMVF_HD1080_50i);
  EXPECT_HR(ChooseInput(eMVF_PAL), VFW_E_TYPE_NOT_ACCEPTED);
  EXPECT_OK(ChooseInput(eMVF_Disabled));
  // PAL was the mode to start in, but with detection on, so the signal could replace it. The
  // refused choice and the Disabled one add no enable calls.
  EXPECT_EQ(Enables(), (Calls{Enabled(Pal), Enabled(Hd1080i50)}));
}

TEST_F(CaptureFormats, TheSelectedFormatAlwaysLeadsToAModeAndPixelsThatTheCardKnows) {
  // The selected format refines the input format where the card can follow. V210 turns PAL into
  // 10-bit capture and 720p50 replaces PAL, while YUY2, RGB24 and the 2K mode fall back to PAL in
  // 8-bit YUV. Stereo sets the 3D flag in place of detection.
  const struct {
    uint32_t input;
    VideoProps selected;
    sim::Arguments enabled;
  } cases[] = {
      {eMVF_Custom, {.fourcc = kYUY2}, Enabled(Ntsc)},
      {eMVF_PAL, {.fourcc = kYUY2}, Fixed(Pal)},
      {eMVF_PAL, {.fourcc = kRGB24}, Fixed(Pal)},
      {eMVF_PAL, {.fourcc = kV210}, Fixed(Pal, PixelFormat::Yuv10)},
      {eMVF_PAL, {eMVF_2K_DCI_50p}, Fixed(Pal)},
      {eMVF_PAL, {eMVF_HD720_50p, kRGB32}, Fixed(Hd720p50, PixelFormat::Bgra8)},
      {eMVF_PAL,
       {eMVF_HD720_50p | kStereoSideBySide | kStereoFullSize},
       Enabled(Hd720p50, PixelFormat::Yuv8, decklink::kInputDualStream3D)},
  };
  for (const auto& [input, selected, enabled] : cases) {
    Install({sim::CardProfile{}});
    ChooseInput(input);
    ASSERT_OK(source.SetVideoFormat(kSelected, selected));
    EXPECT_OK(StartObject());
    EXPECT_EQ(Enables(), Calls{enabled});
  }
}

TEST_F(CaptureFormats, ACardThatCannotOrWillNotDetectIsEnabledWithout) {
  Install({{.refusedInputFlags = decklink::kInputDetectFormat}});
  Start(Ntsc);
  // This card claims to detect but its driver refuses the flag, so a second call drops it. The
  // card below makes no such claim and is enabled without the flag at the first attempt.
  EXPECT_EQ(Enables(), (Calls{Enabled(Ntsc), Fixed(Ntsc)}));

  sim::CardProfile blind;
  blind.attributes.erase(decklink::Attribute::FormatDetection);
  Install({blind});
  Start(Ntsc);
  EXPECT_EQ(Enables(), Calls{Fixed(Ntsc)});
  EXPECT_EQ(PictureNumber(Next()), 0u);
}

}  // namespace
}  // namespace zd::test
