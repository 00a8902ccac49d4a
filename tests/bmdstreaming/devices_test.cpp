// Listing, choosing and losing devices.
#include "tests/bmdstreaming/support/rig.h"
#include "tests/support/loaded_module.h"
#include "tests/support/results.h"

#include <thread>

namespace zd::test {
namespace {

using decklink::DisplayMode;
using enum DeviceType;

HRESULT TryCreate() {
  ComPtr<IUnknown> object;
  return CoCreate(CLSID_ZDLiveBMDS, object);
}

HRESULT Configure(const Client& source, const wchar_t* config, const wchar_t* props = nullptr) {
  return source.As<IZDDevice>()->SetDeviceConfig(Bstr(config).Get(), Bstr(props).Get());
}

TEST(Discovery, CreationFailsWithoutDriverOrDevice) {
  const auto driver = sim::StreamingDriver();
  for (const char* call : {"CreateDiscovery", "InstallDeviceNotifications"}) {
    driver->Log().Fail(call);
    EXPECT_HR(TryCreate(), kErrorNoDevice) << call;
    driver->Log().Mend(call);
  }
  EXPECT_OK(TryCreate());

  driver->Install({}, sim::Pace::Stepped);
  EXPECT_HR(TryCreate(), kErrorNoDevice);
  driver->Install({{.arrivalMilliseconds = 30'000}}, sim::Pace::Stepped);
  EXPECT_HR(TryCreate(), kErrorNoDevice);
  EXPECT_EQ(driver->ListenerCount(), 0U);
}

TEST(Discovery, NumbersEqualNamesAndFindsEachDeviceAgain) {
  StreamingRig rig({{.name = L"Box"}, {.name = L"Other"}, {.name = L"Box"}, {.name = L"Box"}});
  EXPECT_EQ(rig.source.Devices(), (Texts{L"Box", L"Other", L"Box (2)", L"Box (3)"}));
  EXPECT_EQ(rig.source.CurrentDevice(), 0);

  EXPECT_HR(Configure(rig.source, L"video='box'"), E_INVALIDARG);
  ASSERT_OK(Configure(rig.source, L"video='Box (2)' audio_enabled=false", L"video_bitrate=900"));
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(rig.driver->Device(i).Log().Count("StartCapture"), i == 2);
  }
  EXPECT_EQ(rig.source.Get(L"video_bitrate"), L"900");

  Bstr choice;
  ASSERT_OK(rig.source.As<IZDDevice>()->GetDevice(All, nullptr, choice.Put()));
  EXPECT_TRUE(choice.View().starts_with(L"<device video='Box (2)' audio_enabled='false'"));
}

TEST(Discovery, SelectsTheFirstDeviceThatCanBePrepared) {
  const auto driver = sim::StreamingDriver();
  driver->Log().Fail("InstallDeviceNotifications", {.after = 1, .times = 1});
  EXPECT_EQ(SourceWith({{}, {}}).CurrentDevice(), 1);

  driver->Log().Fail("InstallDeviceNotifications", {.after = 1});
  const Client source = SourceWith({{}});
  ComPtr<IMFrame_I> frame;
  EXPECT_EQ(source.CurrentDevice(), -1);
  EXPECT_HR(source.TryRead(kNoReader, frame), kErrorEmpty);
  EXPECT_HR(source.As<IZDDevice>()->CloseDevice(), S_FALSE);
}

TEST(DeviceList, AnswersForEveryTypeAndIndex) {
  const Client source = SourceWith({{}, {}});
  const auto devices = source.As<IZDDevice>();
  EXPECT_EQ(source.Devices(Audio), (Texts{kAudioFromVideo, kNoAudio}));
  EXPECT_EQ(source.Devices(All), Texts{});
  EXPECT_HR(devices->GetDeviceCount(Video, nullptr), E_POINTER);

  const struct {
    DeviceType type;
    int32_t index;
    HRESULT listed;
    int32_t busy;
    HRESULT selected;
    int32_t audioChoice;
  } cases[] = {
      {Video, 0, S_OK, kDeviceCurrent, S_FALSE, 0},
      {Video, 2, kErrorInvalidIndex, 7, kErrorInvalidIndex, 0},
      {Video, -1, kErrorInvalidIndex, 7, kErrorInvalidIndex, 0},
      {All, 0, E_INVALIDARG, 7, E_INVALIDARG, 0},
      {Audio, 2, kErrorInvalidIndex, 7, kErrorInvalidIndex, 1},
      {Audio, 0, S_OK, 7, S_OK, 0},
      {Audio, -1, S_OK, 7, S_OK, 1},
      {Video, 1, S_OK, kDeviceFree, S_OK, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    int32_t busy = 7;
    EXPECT_HR(devices->GetDeviceAt(c.type, c.index, Bstr().Put(), &busy), c.listed);
    EXPECT_EQ(busy, c.busy);
    EXPECT_HR(source.SetDevice(c.index, c.type), c.selected);
    EXPECT_EQ(source.CurrentDevice(Audio), c.audioChoice);
  }
}

TEST(DeviceList, CaptureMovesToTheNewDevice) {
  StreamingRig rig({{}, {.removalOnUninstall = false}});
  rig.Start();
  for (const int32_t index : {1, 0}) {
    ASSERT_OK(rig.source.SetDevice(index));
    ASSERT_TRUE(WaitUntil([&] { return rig.Device().IsEncoding(); }));
    EXPECT_FALSE(rig.driver->Device(1 - index).IsEncoding());
    EXPECT_FALSE(rig.driver->Device(1 - index).HasCallback());
    rig.SendFrame(index);
    EXPECT_EQ(rig.Read().picture.front(), index);
  }
}

TEST(Unplugging, FailsRequestsUntilTheDeviceIsBack) {
  StreamingRig rig({{}, {}});
  ASSERT_OK(rig.source.SetDevice(1));
  for (const bool askMeanwhile : {true, false}) {
    rig.Start();
    // The second frame has the source wait for its reader when the cable is pulled.
    rig.SendFrame(0);
    rig.SendFrame(1);
    EXPECT_EQ(rig.Read().times.start, 0);
    rig.SendFrame(2);

    rig.Device().SetPlugged(false);
    EXPECT_FALSE(rig.Device().HasCallback());
    EXPECT_EQ(rig.decoders.video.liveTransforms + rig.decoders.audio.liveTransforms, 0);
    if (askMeanwhile) {
      EXPECT_HR(rig.TryRead(), kErrorEmpty);
    }
    rig.Device().SetPlugged(true);
    while (rig.TryRead() == S_OK) continue;
  }
  ASSERT_TRUE(WaitUntil([&] { return rig.Device().IsEncoding(); }));
  rig.SendFrame(7);
  EXPECT_EQ(rig.Read().picture.front(), 7);
  EXPECT_EQ(rig.driver->Device(0).Log().Count("StartCapture"), 0);
}

TEST(Lifetime, ReleaseWhileCapturingLeavesNothingBehind) {
  StreamingRig rig;
  rig.Start();
  auto& device = rig.Device();
  for (int i = 0; i < 20; ++i) rig.SendFrame(i);
  rig.Read();
  std::atomic<bool> released = false;
  std::jthread driverThread([&] {
    while (!released) device.Send(sim::PacketKind::NalUnit, Slice(0), 20 * kFrameDuration);
  });

  rig.source.Release();
  released = true;
  EXPECT_FALSE(device.HasCallback());
  EXPECT_FALSE(device.IsEncoding());
  EXPECT_EQ(rig.driver->ListenerCount(), 0U);
  EXPECT_EQ(rig.core.LiveFrames(), 0);
  EXPECT_TRUE(WaitUntil(ModuleCanUnload));
}

TEST(Lifetime, SurvivesFormatQueriesAndSignalChangesWhileOpeningAndClosing) {
  StreamingRig rig;
  auto& device = rig.Device();
  const auto repeat = [](auto step) {
    return std::jthread([step](const std::stop_token& stop) {
      for (int i = 0; !stop.stop_requested(); ++i, Sleep(1)) step(i);
    });
  };
  {
    const auto queries = repeat([&](int) { rig.source.VideoFormats(FormatListType::Input); });
    const auto signals = repeat([&](int i) {
      if (i % 16 == 0) device.SetSignal(i % 32 ? DisplayMode::Unknown : DisplayMode::Pal);
    });
    const auto packets = repeat([&](int i) {
      device.Send(sim::PacketKind::NalUnit, Slice(0), i * kFrameDuration);
      device.Send(sim::PacketKind::Audio, Ramp(0, kSamplesPerFrame), i * kFrameDuration);
    });
    for (int i = 0; i < 25; ++i) {
      Configure(rig.source, nullptr);
      Sleep(i * 2);
      ASSERT_OK(rig.source.As<IZDDevice>()->CloseDevice());
      EXPECT_EQ(rig.decoders.video.liveTransforms, 0);
    }
  }
  EXPECT_FALSE(device.HasCallback());
  EXPECT_FALSE(rig.decoders.video.enteredTwice || rig.decoders.audio.enteredTwice);
}

}  // namespace
}  // namespace zd::test
