/*
 * Tests video and audio formats, from their text form to the way a source chooses and applies
 * them. The first tests check plain functions that describe a format or override parts of one. The
 * fixture then works on a source's lists: clients choose a selected, input or conversion format,
 * and passing a frame records the input and derives the effective format from it and the choices.
 * In the default lists index 0 is unspecified and the last entry means disabled, while a choice
 * without an entry is reported one past the end.
 */
#include "framework/format_description.h"
#include "tests/framework/source_fixture.h"

#include <vfwmsgs.h>

#include <map>

namespace zd::test {
namespace {

using enum FormatListType;

constexpr AudioProps kStereo16{2, 48000, 16};
constexpr auto kNoSuchList = static_cast<FormatListType>(4);

TEST(FormatText, DescribesVideo) {
  // A rate alone doesn't make a format, so it reads as unspecified. A scan outside the enum prints
  // ER, and an unknown format number leaves its name empty, which is why that text begins with a
  // space.
  const std::pair<VideoProps, const wchar_t*> cases[] = {
      {{}, L"<Auto/Not Specified>"},
      {{.rate = 25}, L"<Auto/Not Specified>"},
      {{.format = eMVF_Disabled}, L"<No Video>"},
      {{.format = eMVF_HD1080_50i}, L"HD1080-50i HDYC 1920x1080@25.00A 16:9"},
      {{.fourcc = kYUY2, .width = 320, .height = 200, .rate = 12.5}, L"YUY2 320x200@12.50"},
      {{.fourcc = kYUY2, .width = 320, .height = 200, .scan = static_cast<Scan>(-1)},
       L"YUY2 320x200@0.00ER"},
      {{.format = 200, .fourcc = kUYVY, .width = 8, .height = 8}, L" UYVY 8x8@0.00"},
  };
  for (const auto& [props, text] : cases) EXPECT_EQ(FormatVideoDescription(props), text);
  // The rate alone would take more than 300 digits, so the text is cut at 127 characters.
  EXPECT_EQ(
      FormatVideoDescription({.fourcc = kYUY2, .width = 8, .height = 8, .rate = 1e308}).size(),
      127U);
}

TEST(FormatText, DescribesAudio) {
  // Too few bits or too low a rate makes the whole format read as unspecified instead of printing
  // the odd value.
  const std::pair<AudioProps, const wchar_t*> cases[] = {
      {{6, 44100, 24}, L"44100 Hz, 6 Ch, 24-bit"},
      {{2, 48000, 8}, L"<Auto/Not Specified>"},
      {{2, 3200, 16}, L"<Auto/Not Specified>"},
  };
  for (const auto& [props, text] : cases) EXPECT_EQ(FormatAudioDescription(props), text);
}

TEST(VideoOverrides, RelabelThePicture) {
  // The expected results below carry no format number: once a field has been overridden, the
  // picture no longer counts as the standard format.
  const VideoProps pal{.format = eMVF_PAL, .fourcc = kRGB32, .scan = Scan::TopFirst, .rate = 25};
  const VideoProps fast{.format = eMVF_HD720_50p, .scan = Scan::Progressive, .rate = 50};
  const VideoProps flipped{.fourcc = kRGB32, .scan = Scan::BottomFirst, .rate = 25};
  const struct {
    VideoProps target, overrides, expected;
    uint32_t changes;
  } cases[] = {
      {pal, {.scan = Scan::Inverse}, flipped, kScanOverridden},
      {pal, {.scan = Scan::BottomFirst}, flipped, kScanOverridden},
      {pal, {.fourcc = kUYVY, .scan = Scan::Progressive, .aspectX = 4}, pal, 0},
      {fast, {.fourcc = kARGB32, .scan = Scan::BottomFirst}, fast, 0},
      {fast, {.scan = Scan::Field}, {.scan = Scan::TopFirst, .rate = 50}, kScanOverridden},
      {pal,
       {.fourcc = kARGB32, .aspectX = 2, .aspectY = 1, .rate = 24, .aspectMode = AspectMode::Fit},
       {.fourcc = kARGB32,
        .scan = Scan::TopFirst,
        .aspectX = 2,
        .aspectY = 1,
        .rate = 24,
        .aspectMode = AspectMode::Fit},
       kAspectOverridden | kAspectModeOverridden | kRateOverridden | kAlphaOverridden},
  };
  // Copied rather than bound by reference, because the function changes its target in place and
  // the table is constant.
  for (auto [target, overrides, expected, changes] : cases) {
    EXPECT_EQ(ApplyVideoOverrides(target, overrides), changes);
    EXPECT_EQ(target, expected);
  }
}

class Formats : public SourceFixture {
 protected:
  // The answer and the index of a list's current video format.
  std::pair<HRESULT, int32_t> Current(FormatListType list) {
    // Starts at -2 so that an index left untouched can be told from -1, which means not found.
    // Braces evaluate from left to right, so the index is read after the call has set it.
    int32_t index = -2;
    return {source->GetVideoFormat(list, nullptr, &index, nullptr), index};
  }

  // Passes a 1080i frame with stereo sound, and answers the differences.
  uint32_t PassFrame() {
    // The call may rewrite the frame, so it is built anew for each pass.
    frame = {VideoPropsFromFormat(eMVF_HD1080_50i), kStereo16};
    frame.signalLocked = 1;
    return source->SetFormatProps(&frame, &effective);
  }

  AVProps frame;
  AVProps effective;
};

TEST_F(Formats, DefaultListsHoldEveryStandardFormat) {
  const Texts video = client.VideoFormats(Selected);
  // One unspecified entry, 92 formats and one disabled entry.
  ASSERT_EQ(video.size(), 94U);
  EXPECT_EQ(video[0], L"<Auto/Not Specified>");
  EXPECT_EQ(video[14], L"HD1080-50i HDYC 1920x1080@25.00iT 16:9");
  EXPECT_EQ(video[93], L"<No Video>");
  std::map<std::wstring, int> stereo;
  // Counts by the layout name before the first space. Indexes 46 to 92 are 47 entries, which is 14
  // + 11 + 11 + 11.
  for (size_t i = 46; i < 93; ++i) ++stereo[video[i].substr(0, video[i].find(' '))];
  EXPECT_EQ(stereo, (std::map<std::wstring, int>{
                        {L"3D-HSbS", 14}, {L"3D-HTnB", 11}, {L"3D-SbS", 11}, {L"3D-TnB", 11}}));

  const Texts audio = client.AudioFormats(Selected);
  ASSERT_EQ(audio.size(), 191U);
  EXPECT_EQ(audio[0], L"<Auto/Not Specified>");
  EXPECT_EQ(audio[9], L"48000 Hz, 1 Ch, 16-bit");
  EXPECT_EQ(audio[64], L"48000 Hz, 2 Ch, 32-bit (float)");
  EXPECT_EQ(audio[190], L"<No Audio>");
}

TEST_F(Formats, ListsAreFilteredAndKeptUntilCountedOrCleared) {
  // The hook reads this variable by reference, so assigning to it changes which format is accepted
  // from then on.
  uint32_t offered = eMVF_PAL;
  source->acceptVideo = [&](const VideoProps& props) { return props.format == offered; };
  source->acceptAudio = [](const AudioProps& props) { return props.channels == 8; };
  const auto first = [&] {
    VideoProps props;
    // Index 0 is the accepted format here, so the hook filters out the unspecified entry as well.
    EXPECT_OK(source->GetVideoFormatAt(Input, 0, &props, nullptr));
    return props.format;
  };
  EXPECT_EQ(first(), eMVF_PAL);
  offered = eMVF_NTSC;
  // The list was built while PAL was accepted and is kept, so the hook's new answer shows only
  // after clearing.
  EXPECT_EQ(first(), eMVF_PAL);
  source->ClearFormatLists();
  EXPECT_EQ(first(), eMVF_NTSC);

  offered = eMVF_HD720_50p;
  // Takes up the hook's new answer without a clear and makes an accepted format the current one.
  source->InitFormatList(Input);
  EXPECT_EQ(client.VideoFormat(Input).format, eMVF_HD720_50p);
  EXPECT_EQ(client.AudioFormat(Input), (AudioProps{8, 48000, 16}));
}

TEST_F(Formats, RefuseListsAndIndexesThatDoNotExist) {
  for (const auto list : {kNoSuchList, static_cast<FormatListType>(-1)}) {
    // The null outputs aren't the cause of the refusal: a count without an output succeeds for a
    // list that exists.
    EXPECT_HR(source->GetVideoFormatCount(list, nullptr), E_INVALIDARG);
    EXPECT_HR(source->GetAudioFormatCount(list, nullptr), E_INVALIDARG);
    EXPECT_HR(source->GetVideoFormatAt(list, 0, nullptr, nullptr), E_INVALIDARG);
    EXPECT_HR(source->GetVideoFormat(list, nullptr, nullptr, nullptr), E_INVALIDARG);
    EXPECT_HR(source->SetVideoFormat(list, nullptr), E_INVALIDARG);
    EXPECT_HR(source->SetAudioFormat(list, nullptr), E_INVALIDARG);
  }
  // The last valid index is 93.
  EXPECT_HR(source->GetVideoFormatAt(Input, 94, nullptr, nullptr), E_INVALIDARG);
  EXPECT_HR(source->GetAudioFormatAt(Input, -1, nullptr, nullptr), E_INVALIDARG);
  // The effective format is derived from frames and can't be set, not even reset with null. The
  // conversion list has no audio side.
  EXPECT_HR(source->SetVideoFormat(Effective, nullptr), E_INVALIDARG);
  EXPECT_HR(client.SetAudioFormat(Conversion, kStereo16), E_INVALIDARG);
  EXPECT_HR(source->GetAudioFormat(Conversion, nullptr, nullptr, nullptr), E_INVALIDARG);
}

TEST_F(Formats, StandardVideoFormatIsCompletedAndKeepsTheChosenPixelFormat) {
  EXPECT_EQ(Current(Selected), std::pair(S_FALSE, 0));
  // The format number alone is enough. The other fields are filled in from the standard, so the
  // choice matches entry 14.
  EXPECT_OK(client.SetVideoFormat(Selected, {.format = eMVF_HD1080_50i}));
  EXPECT_EQ(Current(Selected), std::pair(S_OK, 14));
  // S_FALSE says that the format is the same as before, but the new aspect mode is still stored.
  EXPECT_HR(
      client.SetVideoFormat(Selected, {.format = eMVF_HD1080_50i, .aspectMode = AspectMode::Fit}),
      S_FALSE);
  EXPECT_EQ(client.VideoFormat(Selected).aspectMode, AspectMode::Fit);

  EXPECT_OK(client.SetVideoFormat(Selected, {.format = eMVF_PAL, .fourcc = kYUY2}));
  // PAL with YUY2 pixels has no entry, so its index is 94, the size of the list.
  EXPECT_EQ(Current(Selected), std::pair(S_OK, 94));
  EXPECT_OK(client.SetVideoFormat(Selected, {.format = eMVF_NTSC}));
  // No pixel format was given, so YUY2 is carried over from the former choice.
  EXPECT_EQ(client.VideoFormat(Selected), VideoPropsFromFormat(eMVF_NTSC, kYUY2));
  EXPECT_EQ(client.VideoFormats(Selected).size(), 94U);

  EXPECT_OK(client.SetVideoFormat(Selected, {.format = eMVF_Disabled}));
  // Answers S_FALSE just like an unspecified format, so only the index tells the two apart.
  EXPECT_EQ(Current(Selected), std::pair(S_FALSE, 93));
  EXPECT_OK(source->SetVideoFormat(Selected, nullptr));
  EXPECT_EQ(client.VideoFormat(Selected), VideoProps{});
}

TEST_F(Formats, RefusedChoiceChangesNothing) {
  const VideoProps planar{.format = eMVF_PAL, .fourcc = kNV12};
  // The planar format is refused as a selection but accepted as an input.
  EXPECT_HR(client.SetVideoFormat(Selected, planar), VFW_E_TYPE_NOT_ACCEPTED);
  EXPECT_OK(client.SetVideoFormat(Input, planar));
  EXPECT_OK(client.SetAudioFormat(Input, kStereo16));

  source->acceptVideo = [](const VideoProps& props) { return props.format != eMVF_NTSC; };
  source->acceptAudio = [](const AudioProps& props) { return props.channels != 4; };
  EXPECT_HR(client.SetVideoFormat(Input, {.format = eMVF_NTSC}), VFW_E_TYPE_NOT_ACCEPTED);
  EXPECT_HR(client.SetAudioFormat(Input, {.channels = 4}), VFW_E_TYPE_NOT_ACCEPTED);
  // Both formats below pass the hooks, so what refuses them now is the source failing to apply
  // them.
  source->applies = false;
  EXPECT_HR(client.SetVideoFormat(Input, {.format = eMVF_HD720_50p}), VFW_E_TYPE_NOT_ACCEPTED);
  EXPECT_HR(client.SetAudioFormat(Input, {.channels = 3}), VFW_E_TYPE_NOT_ACCEPTED);

  // The formats set before the refusals are still current.
  EXPECT_EQ(client.VideoFormat(Input).fourcc, kNV12);
  EXPECT_EQ(client.AudioFormat(Input), kStereo16);
  // The refused three-channel format hasn't been added to the list either.
  EXPECT_EQ(source->FindAudioFormat(Input, {3, 48000, 16}), -1);
}

TEST_F(Formats, AudioChoiceIsMergedWithTheFormerOne) {
  EXPECT_HR(source->GetAudioFormat(Selected, nullptr, nullptr, nullptr), S_FALSE);
  EXPECT_OK(client.SetAudioFormat(Selected, kStereo16));
  // Adds only a channel mask to the same format, which doesn't count as a change.
  EXPECT_HR(client.SetAudioFormat(Selected, {.channels = 2, .channelMask = 3}), S_FALSE);
  // Fields left at zero keep their former values, so only the sample size changes.
  EXPECT_OK(client.SetAudioFormat(Selected, {.bits = 24}));
  EXPECT_EQ(client.AudioFormat(Selected), (AudioProps{2, 48000, 24}));

  int32_t index = 0;
  EXPECT_OK(source->GetAudioFormat(Selected, nullptr, &index, nullptr));
  EXPECT_EQ(index, 191);
  // A negative channel count chooses the last entry, which means no audio.
  EXPECT_OK(client.SetAudioFormat(Selected, {.channels = -1}));
  EXPECT_OK(source->GetAudioFormat(Selected, nullptr, &index, nullptr));
  EXPECT_EQ(index, 190);
}

TEST_F(Formats, EffectiveFormatFollowsTheInputWhereNothingIsChosen) {
  EXPECT_EQ(Current(Effective).first, S_FALSE);
  EXPECT_EQ(PassFrame(), 0U);
  EXPECT_EQ(Current(Effective), std::pair(S_OK, 14));
  EXPECT_EQ(effective.signalLocked, 1);

  // A partial choice is compared only in the fields it sets. The frame has 25 frames per second
  // and two channels already, so nothing differs.
  client.SetVideoFormat(Selected, {.rate = 25});
  client.SetAudioFormat(Selected, {.channels = 2});
  EXPECT_EQ(PassFrame(), 0U);

  client.SetVideoFormat(Selected, {.rate = 30});
  client.SetAudioFormat(Selected, {.channels = 8});
  EXPECT_EQ(PassFrame(), kVideoDiffers | kAudioDiffers);
  // The choice stays as partial as it was given. Only the effective format is completed from the
  // frame: the width of 1920 is the input's and the rate of 30 is chosen.
  EXPECT_EQ(client.VideoFormat(Selected), VideoProps{.rate = 30});
  EXPECT_EQ(std::pair(effective.video.width, effective.video.rate), std::pair(1920, 30.0));
  EXPECT_EQ(effective.audio, (AudioProps{8, 48000, 16}));

  AVProps blank;
  // A frame without formats leaves the last effective ones in place.
  source->SetFormatProps(&blank);
  VideoProps video;
  AudioProps audio;
  EXPECT_OK(source->GetObjectProps(&video, &audio));
  EXPECT_EQ(video, effective.video);
  EXPECT_EQ(audio, effective.audio);
}

TEST_F(Formats, ConversionRelabelsTheFrameButNotTheRecordedInput) {
  EXPECT_OK(client.SetVideoFormat(Conversion, {.scan = Scan::Inverse}));
  EXPECT_EQ(PassFrame(), 0U);
  // The frame itself is relabelled, while the input list keeps what arrived. The effective format
  // follows the relabelled frame, so the two agree and no difference is reported.
  EXPECT_EQ(frame.video.scan, Scan::BottomFirst);
  EXPECT_EQ(client.VideoFormat(Input).scan, Scan::TopFirst);
  EXPECT_EQ(client.VideoFormat(Effective).scan, Scan::BottomFirst);
  // The index is never written for this list.
  EXPECT_EQ(Current(Conversion).second, -2);

  EXPECT_OK(client.SetVideoFormat(Conversion, {.scan = Scan::Field}));
  EXPECT_EQ(PassFrame(), kVideoDiffers);
  // Fields are handed on as progressive pictures, which the frame isn't, so this conversion does
  // count as a difference.
  EXPECT_EQ(effective.video.scan, Scan::Progressive);
}

TEST_F(Formats, SlowHookHoldsUpNeitherFramesNorAChangeOfDevice) {
  std::atomic<bool> probing = false;
  source->acceptVideo = [&](const VideoProps&) {
    probing = true;
    // Blocks for as long as the test holds the lock, which keeps the listing stuck inside the
    // hook.
    std::scoped_lock lock(source->ObjectLock());
    return true;
  };
  std::unique_lock lock(source->ObjectLock());
  auto listing = InBackground([&] { return source->GetVideoFormatCount(Input, nullptr); });
  EXPECT_TRUE(WaitUntil([&] { return probing.load(); }));
  // This and the clearing below would hang if the listing held a lock that they need while it
  // calls the hook.
  PassFrame();
  source->ClearFormatLists();
  lock.unlock();
  // The listing still succeeds although the lists were cleared under it.
  EXPECT_OK(listing.get());

  source->acceptVideo = [](const VideoProps&) { return false; };
  // With every format refused, the current one can't be found.
  EXPECT_EQ(Current(Input).second, -1);
}

}  // namespace
}  // namespace zd::test
