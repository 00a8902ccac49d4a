// Starting the device: its settings, its signal, and calls that fail.
#include "tests/bmdstreaming/support/rig.h"
#include "tests/support/results.h"

#include <vfwmsgs.h>

namespace zd::test {
namespace {

using decklink::Code;
using decklink::DisplayMode;
using Calls = std::vector<sim::Arguments>;
using Names = std::vector<std::string>;

const sim::Arguments kHigh{Code("hprf"), Code("high")};
const sim::Arguments kCabac{Code("hent"), Code("EBAC")};
const sim::Arguments kStereo{Code("achc"), 2};

TEST(Encoder, StartProgramsTheDeviceFromTheProperties) {
  const struct {
    const wchar_t* props;
    int64_t preset;
    Calls values;
  } cases[] = {
      {L"", 0, {kHigh, kCabac, kStereo}},
      {L"encoding_preset=youtube720 h264_profile=baseline h264_entropy_coding=cavlc "
       L"video_bitrate=4000 audio_channels=6 audio_bitrate=96",
       5,
       {{Code("hprf"), Code("base")},
        {Code("hent"), Code("EVLC")},
        {Code("vbrt"), 4000},
        {Code("achc"), 6},
        {Code("abrt"), 96}}},
      // A value that is no option is passed over.
      {L"encoding_preset=other h264_profile=main audio_channels=4",
       0,
       {{Code("hprf"), Code("main")}, kCabac}},
      // The device lacks this preset, and its current mode serves.
      {L"encoding_preset=ipad", 1, {kHigh, kCabac, kStereo}},
  };
  for (const auto& [props, preset, values] : cases) {
    SCOPED_TRACE(testing::Message() << props);
    StreamingRig rig({{.presets = {1, 0, 5}}});
    ASSERT_OK(rig.source.As<IZDDevice>()->SetDeviceConfig(nullptr, Bstr(props).Get()));

    const sim::CallLog& log = rig.Device().Log();
    EXPECT_EQ(log.Calls("CreateMutableVideoEncodingMode"), Calls{{preset}});
    EXPECT_EQ(log.Calls("SetInt"), values);
    const Names order{"SetVideoEncodingMode", "SetCallback", "StartCapture"};
    EXPECT_EQ(log.Order(order), order);
    EXPECT_EQ(log.Count("SetFlag"), 0);
  }
}

TEST(Encoder, PropertiesAreDescribedAndStoredValuesReplaceDefaults) {
  SdkCore core;
  core.SeedSettings(L"Software\\Tarvelle\\Zandura\\ZDLive\\BMDS", L"h264_profile='main'");
  const Client source = SourceWith({{}});
  EXPECT_EQ(source.Get(L"h264_profile"), L"main");
  EXPECT_EQ(source.Get(L"h264_b_frames"), L"true");
  EXPECT_EQ(source.Options(L"encoding_preset"),
            (Texts{L"native", L"native_p", L"apple_tv", L"ipad", L"youtube720", L"youtube1080"}));

  for (const auto& [name, type] : {std::pair{L"audio_channels", L"option_fixed"},
                                   {L"h264_b_frames", L"bool"},
                                   {L"video_bitrate", L"int"},
                                   {L"capture_ts_file", L"path"}}) {
    Bstr text;
    EXPECT_OK(source.As<IZDProps>()->GetPropertyInfo(Bstr(name).Get(), InfoKind::Type, text.Put()));
    EXPECT_EQ(text.View(), type);
  }
}

TEST(Encoder, ChangeWhileCapturingRestartsWithTheNewValue) {
  StreamingRig rig;
  sim::CallLog& log = rig.Device().Log();
  EXPECT_OK(rig.source.Set(L"h264_profile", L"main"));
  EXPECT_EQ(log.Count("StartCapture"), 0);
  rig.Start();
  rig.SendFrame(0);
  EXPECT_EQ(rig.Read().sound, Ramp(0, kSamplesPerFrame));
  // Left in the buffer, this would keep the frames stereo.
  rig.SendAudio(Ramp(0, 100), kFrameDuration);

  EXPECT_OK(rig.source.Set(L"h264_b_frames", L"false"));
  EXPECT_EQ(log.Count("StopCapture"), 0);
  const int64_t searches = rig.driver->Log().Count("InstallDeviceNotifications");
  EXPECT_OK(rig.source.Set(L"Audio_Channels", L"6"));
  EXPECT_EQ(log.Count("StopCapture"), 1);
  EXPECT_EQ(rig.driver->Log().Count("InstallDeviceNotifications"), searches + 1);
  EXPECT_EQ(rig.decoders.audio.log.Calls("SetInputType"),
            (Calls{{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x11, 0x90},
                   {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x11, 0xB0}}));

  ASSERT_TRUE(WaitUntil([&] { return rig.Device().IsEncoding(); }));
  rig.SendFrame(1, 6);
  EXPECT_EQ(rig.Read().sound, Ramp(kSamplesPerFrame, kSamplesPerFrame, 6));
  EXPECT_EQ(rig.source.AudioFormat(FormatListType::Input).channels, 6);
}

TEST(Encoder, FailedStartIsUndoneAndTriedAgain) {
  StreamingRig rig;
  const std::pair<sim::CallLog&, const char*> calls[] = {
      {rig.decoders.video.log, "Create"},
      {rig.decoders.video.log, "SetInputType"},
      {rig.decoders.video.log, "GetStreamCount"},
      {rig.decoders.audio.log, "SetOutputType"},
      {rig.decoders.audio.log, "GetInputStreamInfo"},
      {rig.Device().Log(), "SetCallback"},
      {rig.Device().Log(), "StartCapture"},
  };
  for (const auto& [log, name] : calls) {
    SCOPED_TRACE(name);
    log.Fail(name);
    EXPECT_HR(rig.TryRead(), kErrorEmpty);
    EXPECT_FALSE(rig.Device().HasCallback());
    EXPECT_EQ(rig.decoders.video.liveTransforms + rig.decoders.audio.liveTransforms, 0);
    log.Mend(name);
  }

  // Without any mode the device runs as it is, in stereo.
  rig.Device().Log().Fail("CreateMutableVideoEncodingMode");
  rig.Start();
  rig.SendFrame(0);
  EXPECT_EQ(rig.Read().props.audio.channels, 2);

  ASSERT_OK(rig.source.RemoveReader(rig.reader));
  EXPECT_FALSE(rig.Device().IsEncoding());
}

TEST(Signal, IsWaitedForAndFollowed) {
  StreamingRig rig({{.signal = DisplayMode::Unknown}});
  EXPECT_HR(rig.TryRead(), kErrorTimeout);
  EXPECT_EQ(rig.Device().Log().Count("StartCapture"), 0);
  EXPECT_HR(rig.Device().Send(sim::PacketKind::NalUnit, Slice(0)), E_UNEXPECTED);

  const struct {
    DisplayMode signal;
    FrameSize coded;
    int64_t duration;
    uint32_t format;
    size_t samples;
  } cases[] = {
      {DisplayMode::Hd720p50, {1280, 720}, 200'000, eMVF_HD720_50p, 960},
      {DisplayMode::Hd1080i50, {1920, 1088}, 400'000, eMVF_HD1080_50i, 1920},
  };
  for (const auto& [signal, coded, duration, format, samples] : cases) {
    rig.decoders.video.codedSize = coded;
    rig.decoders.video.pictureDuration = duration;
    rig.Device().SetSignal(signal);
    ASSERT_TRUE(WaitUntil([&] { return rig.Device().IsEncoding(); }));
    rig.SendFrame(0);
    const FrameSnapshot frame = rig.Read();
    EXPECT_EQ(frame.props.video, VideoPropsFromFormat(format, kYUY2));
    EXPECT_EQ(frame.sound, Ramp(0, samples));
    EXPECT_EQ(rig.source.VideoFormat(FormatListType::Input), frame.props.video);
  }

  // Besides the signal's own format there are "not specified" and "no video".
  EXPECT_EQ(rig.source.VideoFormats(FormatListType::Input).size(), 3U);
  EXPECT_HR(rig.source.SetVideoFormat(FormatListType::Input, {.format = eMVF_PAL}),
            VFW_E_TYPE_NOT_ACCEPTED);
  EXPECT_OK(rig.source.SetVideoFormat(FormatListType::Selected, {.format = eMVF_PAL}));

  rig.Device().SetSignal(DisplayMode::Unknown);
  EXPECT_FALSE(rig.Device().IsEncoding());
  EXPECT_TRUE(rig.Device().HasCallback());
}

}  // namespace
}  // namespace zd::test
