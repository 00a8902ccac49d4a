// The device lists of both classes, and the locks between their users.
#include "foundation/text.h"
#include "platform/com/handle.h"
#include "platform/com/module.h"
#include "tests/aja/rig/rig.h"
#include "tests/support/loaded_module.h"
#include "tests/support/results.h"

#include <vfwmsgs.h>

namespace zd::test {
namespace {

// Carries little beyond a video format, which is enough here: these tests look at the result of
// Put, at the locks and at the format that comes back, not at the picture.
ComPtr<IMFrame_I> Blank(uint32_t format) { return MakeFrame({.video = {.format = format}}); }

// Hands back the result instead of throwing, since the tests expect refusals such as kChannelInUse
// from it as well as success.
HRESULT Start(const Client& source) {
  return source.As<IZDDevice>()->SetDeviceConfig(nullptr, nullptr);
}

// Any state but kDeviceFree counts as busy. A failing call throws, so that an error cannot pass
// for either answer.
bool IsBusy(const Client& client, int32_t index) {
  int32_t busy = -1;
  ThrowIfFailed(client.As<IZDDevice>()->GetDeviceAt(DeviceType::Video, index, nullptr, &busy));
  return busy != kDeviceFree;
}

TEST(AjaDevices, AreListedByChannelWithUniqueNames) {
  // The first card has two inputs but four channels, so the source lists two entries for it and
  // the renderer four. The second card would repeat the names of channels 1 and 2, so its entries
  // get " (2)". The third has one input and one output and appears once in each list, as Name(0).
  const AjaRig rig(AjaCards{
      {.videoInputs = 2}, {.channels = 2}, {.channels = 2, .videoInputs = 1, .videoOutputs = 1}});
  const auto second = [&](int number) { return rig.Name(number) + L" (2)"; };
  const Client source(CLSID_ZDLiveAJA);
  const Client renderer(CLSID_ZDRendererAJA);
  EXPECT_EQ(source.Devices(), (Texts{rig.Name(1), rig.Name(2), second(1), second(2), rig.Name(0)}));
  EXPECT_EQ(renderer.Devices(), (Texts{rig.Name(1), rig.Name(2), rig.Name(3), rig.Name(4),
                                       second(1), second(2), rig.Name(0)}));
  EXPECT_EQ(source.Devices(DeviceType::Audio), Texts{L"<From Video>"});
  // The five entries above have the indexes 0 to 4, so 5 is the first one past the end. The audio
  // list has a single entry, which makes 1 too high there.
  EXPECT_HR(source.SetDevice(5), kErrorInvalidIndex);
  EXPECT_HR(source.SetDevice(1, DeviceType::Audio), kErrorInvalidIndex);
  EXPECT_HR(renderer.SetDevice(-1), kErrorInvalidIndex);

  Bstr xml;
  ASSERT_OK(source.As<IMDevice_I>()->GetDeviceListXml(xml.Put(), nullptr));
  for (const std::wstring& part : Texts{L"ntv2_input='3'", L"HDMI Video & Audio", L"index='4'",
                                        L"<" + rig.Name(2) + L" Audio>"}) {
    EXPECT_NE(xml.View().find(part), std::wstring::npos) << part << L" in " << xml.Get();
  }
}

TEST(AjaDevices, AreMissingWithoutADriverOrACard) {
  for (const char* failing : {"Create", "Scan", "OpenCard"}) {
    SCOPED_TRACE(failing);
    const AjaRig rig;
    // Has to come before the clients are created, because a live source reaches for its card
    // during creation.
    rig.DriverLog().Fail(failing);
    const Client source(CLSID_ZDLiveAJA);
    const Client renderer(CLSID_ZDRendererAJA);
    // A card that is found but cannot be opened is still listed. Index 1 is then valid and fails
    // with kErrorNoDevice, while with an empty list the index itself is wrong.
    const bool listed = failing == std::string_view("OpenCard");
    EXPECT_EQ(source.Devices().size(), listed ? 4u : 0u);
    EXPECT_HR(source.SetDevice(1), listed ? kErrorNoDevice : kErrorInvalidIndex);
    EXPECT_HR(source.As<IZDDevice>()->GetDevice(DeviceType::Video, nullptr, nullptr), E_UNEXPECTED);
    EXPECT_HR(Start(source), kErrorNoDevice);
    // Unlike the source, the renderer has a current entry before it opens any card, so a list with
    // entries is enough for S_OK.
    EXPECT_HR(renderer.As<IZDDevice>()->GetDevice(DeviceType::Video, nullptr, nullptr),
              listed ? S_OK : kErrorEmpty);
    EXPECT_HR(renderer.Put(Blank(eMVF_PAL)), VFW_E_WRONG_STATE);
  }
}

TEST(AjaDevices, AnUnopenedEntryLeavesTheCurrentOneRunning) {
  const AjaRig rig;
  // Lets one opening through, which serves entry 0, and fails the one that SetDevice(1) needs.
  rig.DriverLog().Fail("OpenCard", {.after = 1});
  const Client source(CLSID_ZDLiveAJA);
  ASSERT_OK(Start(source));
  // The ring must be running before the failed switch, or the last check could not tell that it
  // was left alone.
  rig.WaitUntilRunning(kIn);
  EXPECT_HR(source.SetDevice(1), kErrorNoDevice);
  EXPECT_EQ(source.CurrentDevice(), 0);
  EXPECT_EQ(rig.Card().Ring(kIn, 0).state, ntv2::CirculateState::Running);
}

TEST(AjaDevices, ALiveSourceHoldsItsChannelFromCreationToRelease) {
  const AjaRig rig;
  rig.Card().Card().WriteRegister({10270}, 2);
  Client first(CLSID_ZDLiveAJA);
  // Start has not been called yet: creating the client is enough to take the channel.
  EXPECT_TRUE(rig.IsLocked(L"Ch0"));
  EXPECT_TRUE(IsBusy(first, 0));
  EXPECT_FALSE(IsBusy(first, 1));

  // Creation succeeds although the channel is taken. The refusal shows when the client is started.
  Client second(CLSID_ZDLiveAJA);
  Client renderer(CLSID_ZDRendererAJA);
  EXPECT_HR(Start(second), kChannelInUse);
  EXPECT_HR(renderer.Put(Blank(eMVF_PAL)), kChannelInUse);

  first.Release();
  EXPECT_FALSE(rig.IsLocked(L"Ch0"));
  EXPECT_EQ(rig.TaskMode(), 1u);
  // The client that was refused before can start now, without being created anew.
  EXPECT_OK(Start(second));
  second.Release();
  renderer.Release();
  EXPECT_TRUE(ModuleCanUnload());
}

TEST(AjaDevices, ALockThatCannotBeCreatedIsNotHeld) {
  const AjaRig rig;
  const Client renderer(CLSID_ZDRendererAJA);
  // Put needs all three locks for a PAL frame on the first channel. The result tells whether the
  // channel or the format was refused.
  const std::pair<const wchar_t*, HRESULT> cases[] = {
      {L"Ch0", kChannelInUse}, {L"FmtOrRate7777", kFormatRefused}, {L"FmtOrRate5", kFormatRefused}};
  for (const auto& [lock, refusal] : cases) {
    const std::wstring name = Format(L"_AJALock_Sim0-%u-%ws", GetCurrentProcessId(), lock);
    // Named events and mutexes share one namespace in Windows, so a mutex of this name keeps a
    // lock of another kind from being created. That must count as held by somebody else. The
    // handle closes at the end of each round, which clears the way for the next name.
    const UniqueHandle squatter(CreateMutexW(nullptr, FALSE, name.c_str()));
    EXPECT_HR(renderer.Put(Blank(eMVF_PAL)), refusal) << lock;
  }
}

// Such as on a host that cannot make named objects: the card is then used without locks.
TEST(AjaDevices, ACardWhoseLocksCannotBeNamedIsStillPlayedAndCaptured) {
  // The identifier becomes part of the lock names, and Windows accepts a backslash there only
  // after a prefix such as Local, so creating them fails.
  const AjaRig rig(AjaCards{{.identifier = "no\\such", .signal = {ntv2::VideoFormat::SD625i50}}});
  const Client renderer(CLSID_ZDRendererAJA);
  EXPECT_OK(renderer.Put(Blank(eMVF_PAL)));
  const Client source(CLSID_ZDLiveAJA);
  // The reader is created before the frame is captured, so that the frame is there for it to read.
  const ReaderId reader = source.CreateReader();
  ASSERT_OK(source.SetDevice(1));
  rig.CaptureOne(1);
  EXPECT_EQ(Snapshot(source.Read(reader)).props.video.format, eMVF_PAL);
}

TEST(AjaDevices, UsersOfACardShareAFormatOrARateFamily) {
  constexpr uint32_t kPlainDevice = 0x10000000;
  constexpr uint32_t kMultiformatDevice = 0x10518400;
  // A lock is named after the card's code for a rate or a format. With multiformat in effect, 1080
  // 50i and 720 50p meet in the family of rate code 5, which is 25 frames a second, and the 60 Hz
  // pair in code 3, which is 30. Otherwise the exact format counts: PAL and PAL 16x9 are both code
  // 33 and get along. On the plain device the setting "true" makes no difference.
  const struct {
    uint32_t deviceId;
    const wchar_t* multiformat;
    uint32_t first, second;
    const wchar_t* lock;
    HRESULT result;
  } cases[] = {
      {kMultiformatDevice, L"true", eMVF_HD1080_50i, eMVF_HD720_50p, L"FmtOrRate5", S_OK},
      {kMultiformatDevice, L"true", eMVF_HD720_60p, eMVF_HD1080_60i, L"FmtOrRate3", S_OK},
      {kMultiformatDevice, L"true", eMVF_PAL, eMVF_NTSC, L"FmtOrRate5", kFormatRefused},
      {kMultiformatDevice, L"false", eMVF_PAL, eMVF_HD720_50p, L"FmtOrRate33", kFormatRefused},
      {kPlainDevice, L"true", eMVF_PAL, eMVF_HD720_50p, L"FmtOrRate33", kFormatRefused},
      {kPlainDevice, L"true", eMVF_PAL, eMVF_PAL_16x9, L"FmtOrRate33", S_OK}};
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    const AjaRig rig(AjaCards{{.deviceId = test.deviceId}});
    const Client first(CLSID_ZDRendererAJA);
    const Client second(CLSID_ZDRendererAJA);
    first.Set(L"multiformat", test.multiformat);
    second.Set(L"multiformat", test.multiformat);
    // With a channel of its own, the second client can be refused for its format alone.
    ASSERT_OK(second.SetDevice(1));

    ASSERT_OK(first.Put(Blank(test.first)));
    EXPECT_TRUE(rig.IsLocked(test.lock));
    EXPECT_HR(second.Put(Blank(test.second)), test.result);
    // A refused Put must also give back the channel it took on the way, or others would find it
    // busy.
    EXPECT_EQ(rig.IsLocked(L"Ch1"), test.result == S_OK);
    first.As<IZDDevice>()->CloseDevice();
    EXPECT_OK(second.Put(Blank(test.second)));
  }
}

// Runs aja_holder, which plays PAL on the first channel of this process's simulated card. The
// child can only open the two events, not create them, so they must exist before it starts. The
// destructor kills it, so that a failed assertion leaves no child holding locks.
class OtherProcess {
 public:
  OtherProcess() {
    const std::wstring self = ModulePath(nullptr);
    // CreateProcessW may write to its command line, so this needs a buffer that can be changed.
    std::wstring command =
        Format(L"\"%ws\\aja_holder.exe\" %u %ws %ws", self.substr(0, self.rfind(L'\\')),
               GetCurrentProcessId(), EventName(L"playing"), EventName(L"close"));
    STARTUPINFOW startup{.cb = sizeof startup};
    PROCESS_INFORMATION started{};
    CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                   &started);
    // If the start fails, the handle is still null from the zeroed structure, and IsPlaying
    // answers false without waiting.
    process_ = UniqueHandle(started.hProcess);
    // The caller owns this handle too. It is taken over just to be closed.
    const UniqueHandle thread(started.hThread);
  }
  ~OtherProcess() { Kill(); }

  // The event resets itself when a wait succeeds, so a second call for the same child would time
  // out.
  bool IsPlaying() const { return process_ && Await(playing_); }
  bool Close() const { return SetEvent(close_.Get()) && Await(process_); }
  // The child gets no chance to release anything itself; the system closes its handles. On a
  // process that has already ended this fails, which the destructor ignores.
  bool Kill() const { return TerminateProcess(process_.Get(), 1) && Await(process_); }

 private:
  static std::wstring EventName(const wchar_t* what) {
    return Format(L"aja-holder-%u-%ws", GetCurrentProcessId(), what);
  }
  static bool Await(const UniqueHandle& handle) {
    return WaitForSingleObject(handle.Get(), kPatienceMilliseconds) == WAIT_OBJECT_0;
  }

  // Declared before process_ and so created before the constructor's body starts the child.
  UniqueHandle playing_{CreateEventW(nullptr, FALSE, FALSE, EventName(L"playing").c_str())};
  UniqueHandle close_{CreateEventW(nullptr, FALSE, FALSE, EventName(L"close").c_str())};
  UniqueHandle process_;
};

TEST(AjaDevices, AnotherProcessHoldsItsLocksUntilItClosesOrIsKilled) {
  for (const auto end : {&OtherProcess::Close, &OtherProcess::Kill}) {
    const AjaRig rig;
    // Declared after the rig, so the child is gone before the card is taken down.
    const OtherProcess other;
    ASSERT_TRUE(other.IsPlaying());

    const Client source(CLSID_ZDLiveAJA);
    const Client renderer(CLSID_ZDRendererAJA);
    EXPECT_TRUE(IsBusy(renderer, 0));
    EXPECT_HR(Start(source), kChannelInUse);
    EXPECT_HR(renderer.Put(Blank(eMVF_PAL)), kChannelInUse);
    ASSERT_OK(renderer.SetDevice(1));
    // Channel 1 is free, so it is the other process's PAL format that stands in the way.
    EXPECT_HR(renderer.Put(Blank(eMVF_NTSC)), kFormatRefused);

    ASSERT_TRUE((other.*end)());
    // Both locks have to go: the channel's for the source to start, the format's for the renderer
    // to play NTSC.
    ASSERT_TRUE(WaitUntil([&] { return !IsBusy(renderer, 0) && !rig.IsLocked(L"FmtOrRate7777"); }));
    EXPECT_OK(renderer.Put(Blank(eMVF_NTSC)));
    EXPECT_OK(Start(source));
  }
}

TEST(AjaDevices, OneChannelRelaysToAnotherInRealTime) {
  ComPtr<sim::INtv2Simulator> simulator;
  ASSERT_OK(CoCreate(sim::kNtv2SimulatorClass, simulator));
  // The process number in the identifier keeps the lock names apart from those of other test runs.
  simulator->Install({{.identifier = "Live" + std::to_string(GetCurrentProcessId()),
                       .signal = {ntv2::VideoFormat::SD625i50}}},
                     sim::Pace::RealTime);
  const Client source(CLSID_ZDLiveAJA);
  const Client renderer(CLSID_ZDRendererAJA);
  ASSERT_OK(renderer.SetDevice(1));
  for (int i = 0; i < 10; ++i) ASSERT_OK(renderer.Put(source.Read()));
  // Put returns before the card has the frame, so the tenth transfer has to be waited for.
  EXPECT_TRUE(WaitUntil([&] { return simulator->Card(0).Log().Count("Play") == 10; }));
}

}  // namespace
}  // namespace zd::test
