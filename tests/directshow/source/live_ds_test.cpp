// The DirectShow live source through the built module, as a client drives it.
#include "interfaces/core_objects.h"
#include "proptree/copy.h"
#include "proptree/selection.h"
#include "proptree/xml_reader.h"
#include "proptree/xml_writer.h"
#include "simulators/common/test_picture.h"
#include "simulators/common/test_tone.h"
#include "tests/directshow/support/simulated_devices.h"
#include "tests/support/client.h"
#include "tests/support/loaded_module.h"
#include "tests/support/recorders.h"
#include "tests/support/sdk_core.h"
#include "tests/support/test_frame.h"

#include <vfwmsgs.h>

#include <algorithm>
#include <functional>

namespace zd::test {
namespace {

// The row size follows from YUY2 with two bytes a pixel: 640 * 2 = 1280. The picture that a frame
// should hold is drawn from these properties and compared byte by byte.
const VideoProps kCamera = {.fourcc = kYUY2, .width = 640, .height = 480, .rowBytes = 1280};
constexpr AudioProps kMicrophone = {.channels = 2, .rate = 48000, .bits = 16};

// Holds one client of the source and one reader. Plug devices in, call Create, select devices,
// then Open, and only then Next or TryNext, which both read through the reader that Open stored.
// Time stands in the simulator and moves by one frame with each Next or TryNext.
class LiveDs : public SimulatedDevices {
 protected:
  // Clears the user's registry key before each test, so that nothing stored there by an earlier
  // one reaches the next source.
  void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Tarvelle"); }

  // Replaces a source that is still held. The reader number is left as it was and belongs to the
  // former source, so Open must come before the next read.
  Client& Create() {
    source.emplace(CLSID_ZDLiveDS);
    return *source;
  }
  // The temporary pointer lets go of its count on return, so the reference is for use only while
  // source holds the object.
  IZDDevice& Device() const { return *source->As<IZDDevice>().Get(); }

  struct CameraAndMicrophone {
    sim::dshow::Device& camera;
    sim::dshow::Device& microphone;
  };
  // Plugs in a camera and a microphone and creates a source that uses both; nothing runs yet.
  CameraAndMicrophone CreateWithCameraAndMicrophone() {
    sim::dshow::Device& camera = Plug(Camera(L"Cam"));
    sim::dshow::Device& microphone = Plug(Microphone(L"Mic"));
    Create();
    ThrowIfFailed(Device().SetDeviceConfig(Bstr(L"video=Cam audio=Mic").Get(), nullptr));
    return {camera, microphone};
  }

  // Opens a reader, which starts the source.
  void Open() { reader = source->OpenReader(); }
  // Lets the devices deliver one frame's time, and takes the frame that it completes.
  FrameSnapshot Next() {
    simulator_->Advance(sim::dshow::kFrameTime);
    return Snapshot(source->Read(reader));
  }
  // For reads that may fail: it hands back the result of the read and drops the frame, where Next
  // needs a frame to take a snapshot of. The timeout is in ticks, such as 50 *
  // kTicksPerMillisecond.
  HRESULT TryNext(int64_t timeout) {
    simulator_->Advance(sim::dshow::kFrameTime);
    ComPtr<IMFrame_I> frame;
    return source->TryRead(reader, frame, timeout);
  }

  // Asking for all device types at once yields the graph itself, while a single type yields the
  // filter of that device.
  ComPtr<IFilterGraph> Graph() const {
    ComPtr<IUnknown> graph;
    ThrowIfFailed(Device().GetDeviceObject(DeviceType::All, graph.Put()));
    return Query<IFilterGraph>(graph.Get());
  }
  NameSet GraphFilters() const { return FilterNames(Graph().Get()); }
  // The properties of the sink filter in the graph.
  Client Sink() const {
    ComPtr<IBaseFilter> sink;
    ThrowIfFailed(Graph()->FindFilterByName(L"Tarvelle MSink", sink.Put()));
    return Client(sink.Get());
  }

  // What the configuration holds for a path, as a client reads it.
  XMLNodePtr Configured(std::wstring_view path) const {
    // The second output of GetDeviceListXml is the configuration and the first the list of
    // devices; either may be null when it is not wanted. The text is parsed below a root made
    // here, so paths start at the stream, as in video::format, and a path that is not configured
    // gives a null node.
    Bstr config;
    ThrowIfFailed(source->As<IMDevice_I>()->GetDeviceListXml(nullptr, config.Put()));
    const XMLNodePtr root = CreateNode(L"config");
    ThrowIfFailed(ParseXML(*root, config.View()));
    return root->GetNode(path);
  }
  // Configures a path with the XML text of a node.
  HRESULT Configure(std::wstring_view path, const XMLNodeImpl& node) const {
    return source->As<IMDevice_I>()->SetDeviceListConfig(Bstr(path).Get(),
                                                         Bstr(SaveXML(node)).Get(), nullptr);
  }
  // The entry of a listed device, under another name.
  XMLNodePtr Entry(DeviceType type, std::wstring_view name, std::wstring_view as) const {
    Bstr devices;
    ThrowIfFailed(source->As<IMDevice_I>()->GetDeviceListXml(devices.Put(), nullptr));
    const XMLNodePtr list = CreateNode(L"list");
    ThrowIfFailed(ParseXML(*list, devices.View()));
    const wchar_t* stream = type == DeviceType::Video ? L"video" : L"audio";
    const XMLNodePtr found = FindChildByAttribute(*list->GetNode(stream), L"name", name).node;
    const XMLNodePtr entry = CreateNode(as);
    // A name that is not listed leaves the entry without attributes. Only attributes are copied,
    // not the child nodes of the listed device.
    if (found) MergeAttributes(*found, *entry, MergeMode::Overwrite);
    return entry;
  }

  // Reads the number that the simulated camera draws into its pictures. No value means that the
  // frame holds no readable picture, which is why many tests use it as the sign that the camera
  // really delivers.
  static std::optional<uint32_t> Number(const FrameSnapshot& frame) {
    return sim::ReadPictureNumber(frame.props.video, frame.picture);
  }

  std::optional<Client> source;
  ReaderId reader = kNoReader;
};

TEST_F(LiveDs, ListsTheEntriesForNoneAndNumbersDevicesOfOneName) {
  EXPECT_EQ(Create().Devices(DeviceType::Video), Texts{L"<None>"});
  EXPECT_EQ(source->Devices(DeviceType::Audio), (Texts{L"<From Video>", L"<None>"}));
  EXPECT_HR(Device().GetDevice(DeviceType::Video, nullptr, nullptr), kErrorEmpty);

  Plug(Camera(L"Cam"));
  ASSERT_OK(source->Set(L"device.update_count", L"true"));
  EXPECT_EQ(source->Devices(DeviceType::Video), (Texts{L"Cam", L"<None>"}));
  int32_t count = 0;
  EXPECT_HR(Device().GetDeviceCount(DeviceType::All, &count), E_INVALIDARG);
  // The list holds Cam at 0 and the entry for none at 1, so index 3 lies past its end.
  EXPECT_HR(Device().GetDeviceAt(DeviceType::Video, 3, nullptr, nullptr), kErrorInvalidIndex);
}

TEST_F(LiveDs, DeliversTheCamerasPicturesAsLiveFrames) {
  Plug(Camera(L"Cam"));
  ASSERT_OK(Create().SetDevice(0));
  // Selecting the device that is already selected succeeds with S_FALSE, which tells the client
  // that nothing changed.
  EXPECT_HR(source->SetDevice(0), S_FALSE);
  EXPECT_EQ(source->CurrentDevice(), 0);
  Open();

  const FrameSnapshot first = Next();
  // The first frame after the start has no predecessor and carries the break flag. The frames in
  // the loop must not, or a client would take each one for a new stream.
  EXPECT_TRUE(first.times.flags & kStreamBreak);
  std::optional<uint32_t> previous = Number(first);
  ASSERT_TRUE(previous);
  for (int i = 0; i < 5; ++i) {
    const FrameSnapshot frame = Next();
    // 640 * 480 pixels of two bytes each make 614400 bytes.
    EXPECT_EQ(frame.picture.size(), 614400u);
    EXPECT_EQ(frame.props.video.fourcc, kYUY2);
    EXPECT_EQ(frame.props.video.rowBytes, 1280);
    EXPECT_EQ(frame.props.video.scan, Scan::Progressive);
    EXPECT_EQ(std::tie(frame.props.video.aspectX, frame.props.video.aspectY), std::tuple(4, 3));
    EXPECT_EQ(frame.props.video.rate, 25);
    EXPECT_TRUE(frame.times.flags & kLiveFrame);
    EXPECT_FALSE(frame.times.flags & kStreamBreak);
    EXPECT_EQ(frame.times.stop - frame.times.start, sim::dshow::kFrameTime);
    // The number grows by exactly one per frame, so a lost picture and a repeated one both fail
    // here.
    EXPECT_EQ(Number(frame), *previous + 1);
    previous = Number(frame);
  }
  // Compares the whole picture with one drawn afresh. The loop left the number of its last frame
  // in previous, so the next frame must show the one after it.
  EXPECT_TRUE(std::ranges::equal(Next().picture, sim::TestPicture(kCamera).Draw(*previous + 1)));
}

TEST_F(LiveDs, GivesEachFrameTheSoundOfItsTimeSpan) {
  CreateWithCameraAndMicrophone();
  Open();

  std::optional<int64_t> expected;
  for (int i = 0; i < 100; ++i) {
    const FrameSnapshot frame = Next();
    // A frame lasts 1/25 s, which is 48000 / 25 = 1920 samples; with two channels of two bytes
    // that makes 1920 * 4 = 7680 bytes.
    ASSERT_EQ(frame.sound.size(), 7680u);
    EXPECT_EQ(frame.props.audio.channels, 2);
    EXPECT_EQ(frame.props.audio.channelMask, 0x2u) << "the last channel of the input";
    const auto number = sim::ReadToneNumber(kMicrophone, frame.sound);
    // The first frames may begin before the microphone did.
    if (!expected && !number) continue;
    ASSERT_TRUE(number) << "frame " << i;
    // Across a break the sound may jump, so the number is compared only within an unbroken
    // stretch. Below, the expectation is set anew from each frame's own number, so one jump does
    // not fail the frames that follow it.
    if (expected && !(frame.times.flags & kStreamBreak)) {
      EXPECT_EQ(*number, *expected);
    }
    // The tone number counts samples: a frame that begins at 4800 is followed by one that begins
    // at 4800 + 1920 = 6720.
    expected = *number + 1920;
  }
  // Frames without a tone number are skipped until the first one is found, so without this check a
  // source that never delivered the tone would pass.
  EXPECT_TRUE(expected) << "no frame had the whole tone";
}

TEST_F(LiveDs, RepeatsTheLastPictureWithItsOwnSoundWhileTheCameraStalls) {
  sim::dshow::Device& camera = CreateWithCameraAndMicrophone().camera;
  Open();
  FrameSnapshot last;
  for (int i = 0; i < 5; ++i) last = Next();

  // For 200 ms the camera delivers nothing, and the microphone goes on.
  camera.Spoil(sim::dshow::SampleFault::Lost, 5);
  int repeated = 0;
  for (int i = 0; i < 5; ++i) {
    const FrameSnapshot frame = Next();
    // The time line must not show the stall: each frame, repeated or not, starts one frame time
    // after its predecessor and has its full 7680 bytes of sound.
    EXPECT_EQ(frame.times.start - last.times.start, sim::dshow::kFrameTime);
    EXPECT_EQ(frame.props.audio.channels, 2);
    EXPECT_EQ(frame.sound.size(), 7680u);
    if (frame.times.flags & kDuplicateFrame) {
      ++repeated;
      EXPECT_EQ(frame.picture, last.picture);
    }
    last = frame;
  }
  // Up to two of the five frames may come without the duplicate flag; at least three must repeat
  // the former picture.
  EXPECT_GE(repeated, 3);
  // The last frame may itself be a repeated one. Its picture still has a readable number, which a
  // fresh picture must exceed.
  const uint32_t before = Number(last).value();
  std::optional<uint32_t> resumed;
  for (int i = 0; i < 5 && !resumed; ++i) {
    const FrameSnapshot frame = Next();
    if (!(frame.times.flags & kDuplicateFrame)) resumed = Number(frame);
  }
  // When no fresh picture came in five frames, the 0 put in its place can never be greater, so the
  // check fails.
  EXPECT_GT(resumed.value_or(0), before) << "fresh pictures follow";
}

TEST_F(LiveDs, GoesOnAfterSpoiledSamplesAndChangesOfTheStream) {
  sim::dshow::Device& camera = Plug(Camera(L"Cam"));
  ASSERT_OK(Create().SetDevice(0));
  Open();
  uint32_t last = Number(Next()).value();
  struct Case {
    const char* name;
    std::function<void()> spoil;
    FourCC fourcc;
  };
  using enum sim::dshow::SampleFault;
  // The cases run one after the other on the same running source, without a new open between them.
  // The retyped case must stay last: the camera keeps delivering UYVY after it, and the others
  // expect YUY2.
  const Case cases[] = {
      {"short", [&] { camera.Spoil(Short, 2); }, kYUY2},
      {"empty", [&] { camera.Spoil(Empty, 2); }, kYUY2},
      {"untimed", [&] { camera.Spoil(Untimed, 2); }, kYUY2},
      {"flushed", [&] { camera.Flush(); }, kYUY2},
      {"retyped", [&] { camera.ChangeType(VideoType({kUYVY, 640, 480})); }, kUYVY},
  };
  for (const Case& test : cases) {
    test.spoil();
    std::optional<FrameSnapshot> fresh;
    for (int i = 0; i < 8 && !fresh; ++i) {
      FrameSnapshot frame = Next();
      // Only a number more than two past the last one counts as fresh, because two samples are
      // spoiled in most cases. With a last number of 10, the pictures 11 and 12 are passed over
      // and 13 is the first to be taken; a frame without a number counts as 0.
      if (Number(frame).value_or(0) > last + 2) fresh = std::move(frame);
    }
    ASSERT_TRUE(fresh) << test.name;
    EXPECT_EQ(fresh->props.video.fourcc, test.fourcc) << test.name;
    last = Number(*fresh).value();
  }
}

// What real devices do differently: their own allocator, samples while paused, a crystal of their
// own, no clock, or no second header form.
TEST_F(LiveDs, DeliversFromDevicesOfEveryKind) {
  struct Case {
    const wchar_t* name;
    void (*change)(DeviceProfile&);
  };
  const Case cases[] = {
      {L"allocator", [](DeviceProfile& camera) { camera.bringsAllocator = true; }},
      {L"paused", [](DeviceProfile& camera) { camera.deliversInPause = true; }},
      {L"fast", [](DeviceProfile& camera) { camera.speed = 1.002; }},
      {L"clockless", [](DeviceProfile& camera) { camera.offersClock = false; }},
      {L"first form", [](DeviceProfile& camera) { camera.takesSecondHeaderForm = false; }},
  };
  // 16:9 differs from the 4:3 shape of 640 by 480. Of the two DirectShow video headers only
  // VIDEOINFOHEADER2 has fields for the aspect ratio, so a camera that takes the first form only
  // must be given the format without it.
  const VideoProps wide = {
      .fourcc = kYUY2, .width = 640, .height = 480, .aspectX = 16, .aspectY = 9};
  for (const Case& test : cases) {
    DeviceProfile profile = Camera(test.name);
    test.change(profile);
    Plug(std::move(profile));
    Create();
    const Texts devices = source->Devices();
    // The devices of the former cases stay plugged in and the list grows with each pass, so the
    // index is looked up by name.
    const auto index = std::ranges::find(devices, test.name) - devices.begin();
    ASSERT_OK(source->SetDevice(static_cast<int32_t>(index))) << test.name;
    ASSERT_OK(source->SetVideoFormat(FormatListType::Input, wide)) << test.name;
    Open();
    const FrameSnapshot first = Next();
    EXPECT_TRUE(Number(first)) << test.name;
    // Two frames in a row with adjoining numbers show that the device keeps running and does not
    // just deliver a first picture.
    EXPECT_EQ(Number(Next()), Number(first).value_or(0) + 1) << test.name;
    // Lets go of the device before the next case creates its source.
    source.reset();
  }
}

TEST_F(LiveDs, TellsTheClientsReceiverOfFlushesAndTheEndAndGivesFramesToReadersOnly) {
  sim::dshow::Device& camera = Plug(Camera(L"Cam"));
  ASSERT_OK(Create().SetDevice(0));
  const auto receiver = MakeObject<ReceiverRecorder>();
  // Starting the source with a receiver makes it run before any reader exists, so Open below meets
  // a running source.
  ASSERT_OK(source->As<IMObject_I>()->StartObject(receiver->Unknown()));
  // A reader that opens on the running source leaves the client's receiver in place. Without one,
  // the end of the stream below would wait for a receiver until the source stops.
  Open();
  ASSERT_TRUE(Number(Next()));
  ObjectState state{};
  ComPtr<IUnknown> kept;
  // The state call also hands back the receiver in use, which shows that opening the reader did
  // not replace it.
  ASSERT_OK(source->As<IMObject_I>()->GetObjectState(&state, kept.Put()));
  ASSERT_TRUE(IsEqualObject(kept.Get(), receiver->Unknown()));

  // Looks for the recorded call again and again until it is there, as the source may pass it on
  // after the simulator's step has returned. The text must match the whole entry, arguments
  // included.
  const auto told = [&](const wchar_t* call) {
    return WaitUntil([&] { return std::ranges::count(receiver->Entries(), call) != 0; });
  };
  camera.Flush();
  EXPECT_TRUE(Number(Next()));
  EXPECT_TRUE(told(L"FlushInput(, 1)"));
  camera.EndStream();
  // Time moves without a read here, because after the end of the stream no further frame can be
  // counted on.
  simulator_->Advance(sim::dshow::kFrameTime);
  EXPECT_TRUE(told(L"EndOfInput(MPacker, 0)"));
  // The receiver hears of flushes and of the end, but the pictures themselves go to the reader
  // alone.
  EXPECT_EQ(receiver->frames.Count(), 0u);
}

TEST_F(LiveDs, WaitsOutALostDeviceAndResumesWhenItReturns) {
  sim::dshow::Device& camera = Plug(Camera(L"Cam"));
  ASSERT_OK(Create().SetDevice(0));
  Open();
  ASSERT_TRUE(Number(Next()));

  camera.Unplug();
  // Waits until the source has noticed the loss and stopped the camera; a read before that could
  // still meet a frame from the running graph.
  ASSERT_TRUE(WaitUntil([&] { return !camera.IsStreaming(); }));
  // While the device is away a reader gets a plain timeout, neither a repeated picture nor the
  // error of a lost device, so a client can simply go on asking.
  EXPECT_HR(TryNext(50 * kTicksPerMillisecond), kErrorTimeout);

  camera.Replug();
  // Once the device runs again, not merely when it has been opened and paused.
  const int64_t runs = camera.Log().Count("Run");
  ASSERT_TRUE(WaitUntil([&] { return camera.Log().Count("Run") > runs; }));
  EXPECT_TRUE(Number(Next()));
  EXPECT_EQ(camera.OpenCount(), 1) << "the former filter is still open";
}

TEST_F(LiveDs, ClosesWhileTheGraphThreadStopsALostDevice) {
  sim::dshow::Device& camera = Plug(Camera(L"Cam"));
  ASSERT_OK(Create().SetDevice(0));
  // Nothing waits between unplugging and closing, so the close may meet the graph thread at any
  // point of its own stop. Three rounds give the two more than one chance to overlap.
  for (int i = 0; i < 3; ++i) {
    Open();
    camera.Unplug();
    ASSERT_OK(Device().CloseDevice());
    // When CloseDevice returns, the filter must be gone already; the count is read without
    // waiting.
    EXPECT_EQ(camera.OpenCount(), 0);
    // The next round's Open needs the device back.
    camera.Replug();
  }
}

TEST_F(LiveDs, LetsGoOfTheDeviceWhenReleasedWhileRunning) {
  sim::dshow::Device& camera = CreateWithCameraAndMicrophone().camera;
  Open();
  Next();
  // On a running source StartObject swaps the receiver and succeeds, but must not start the graph
  // again: the camera's log below still has a single Run.
  EXPECT_HR(source->As<IMObject_I>()->StartObject(nullptr), S_OK) << "only the receiver changes";
  EXPECT_EQ(camera.Log().Count("Run"), 1);

  // The reader is still open and the graph still runs at this point. Releasing the client's last
  // hold must stop both, close the camera and leave no object behind that would keep the module
  // loaded.
  source.reset();
  EXPECT_EQ(camera.OpenCount(), 0);
  EXPECT_TRUE(ModuleCanUnload());
}

TEST_F(LiveDs, OpensAGoodSelectionAfterOneThatFailedWhileRunning) {
  sim::dshow::Device& camera = Plug(Camera(L"Cam"));
  sim::dshow::Device& gone = Plug(Camera(L"Gone"));
  Create();
  const Texts devices = source->Devices();
  // Searches the list that was read while both cameras were plugged in. The index of the lost
  // camera therefore still names it after it is gone, and SetDevice is made to fail on opening it.
  const auto index = [&](const wchar_t* name) {
    return static_cast<int32_t>(std::ranges::find(devices, name) - devices.begin());
  };
  ASSERT_OK(source->SetDevice(index(L"Cam")));
  Open();
  ASSERT_TRUE(Number(Next()));

  gone.Unplug();
  EXPECT_TRUE(FAILED(source->SetDevice(index(L"Gone"))));
  // The configuration still names the camera.
  EXPECT_HR(source->SetDevice(index(L"Cam")), S_FALSE);
  EXPECT_EQ(camera.OpenCount(), 0);
  ComPtr<IMFrame_I> none;
  // No simulated time passes here, so no picture can be complete and the read times out. Its
  // effect is what counts: the request starts the source, and the camera streams afterwards.
  EXPECT_HR(source->TryRead(reader, none), kErrorTimeout) << "a request opens it again";
  EXPECT_TRUE(camera.IsStreaming());
  EXPECT_TRUE(Number(Next()));
}

TEST_F(LiveDs, AppliesTheSettingsAndStartsWhenAConfiguredNameIsNotListed) {
  sim::dshow::Device& camera = Plug(Camera(L"Cam"));
  ASSERT_OK(Create().SetDevice(0));
  // The name matches no device, yet the call succeeds, applies the settings of its second text and
  // starts the source. The camera chosen before stays selected.
  ASSERT_OK(Device().SetDeviceConfig(Bstr(L"video=Nobody").Get(), Bstr(L"hue=4").Get()));
  EXPECT_EQ(source->Get(L"hue"), L"4");
  EXPECT_TRUE(camera.IsStreaming());
  EXPECT_EQ(source->CurrentDevice(), 0);
}

TEST_F(LiveDs, DeselectsAStreamForGood) {
  const auto [camera, microphone] = CreateWithCameraAndMicrophone();
  Open();
  Next();

  // An index of -1 takes the stream out of the configuration. The microphone must be closed at
  // once, though the source is running, and the camera must not be disturbed.
  ASSERT_OK(source->SetDevice(-1, DeviceType::Audio));
  EXPECT_HR(Device().GetDevice(DeviceType::Audio, nullptr, nullptr), kErrorEmpty);
  EXPECT_EQ(microphone.OpenCount(), 0);
  EXPECT_TRUE(Number(Next())) << "the camera goes on alone";

  // Nor does it come back when the source opens again.
  ASSERT_OK(Device().CloseDevice());
  Open();
  EXPECT_TRUE(Number(Next()));
  EXPECT_EQ(microphone.OpenCount(), 0);
  EXPECT_EQ(camera.OpenCount(), 1);

  // Without any device, a request cannot start the source.
  ASSERT_OK(source->SetDevice(-1));
  EXPECT_EQ(camera.OpenCount(), 0);
  EXPECT_TRUE(FAILED(TryNext(0)));
}

TEST_F(LiveDs, RoutesTheChosenLineOfACrossbar) {
  sim::dshow::Device& card = Plug(AnalogCard(L"Card"));
  ASSERT_OK(Create().SetDevice(0));
  // The options stand in the order of the crossbar's inputs, so the position in this list is the
  // input number: Composite 0, Composite 1 at 1, S-Video 2.
  EXPECT_EQ(source->Options(L"line-in"), (Texts{L"Composite", L"Composite 1", L"S-Video"}));
  EXPECT_EQ(source->Get(L"line-in"), L"Composite");

  // Chosen before the source runs, the line stays when opening selects the device again.
  ASSERT_OK(source->Set(L"line-in", L"S-Video"));
  Open();
  EXPECT_TRUE(Number(Next()));
  EXPECT_EQ(source->Get(L"line-in"), L"S-Video");

  ASSERT_OK(source->Set(L"line-in", L"Composite 1"));
  EXPECT_TRUE(Number(Next())) << "frames resume";
  // Each pair is the output pin and then the input pin that it is connected to. The first comes
  // from opening with S-Video and the second from the change while running, so opening routes
  // once, although it selects the device again.
  EXPECT_EQ(card.Log().Calls("Route"), (std::vector<sim::Arguments>{{0, 2}, {0, 1}}));
}

TEST_F(LiveDs, KeepsTheChosenLineOnlyWhenTheSameDeviceIsSelectedAgain) {
  Plug(AnalogCard(L"Alpha"));
  Plug(AnalogCard(L"Bravo"));
  const Texts lines = {L"Composite", L"Composite 1", L"S-Video"};
  struct Case {
    const char* selection;
    int32_t index;  // Alpha 0, Bravo 1, "<None>" 2
    // No value means that the property itself is absent, which is different from an empty line.
    std::optional<std::wstring> line;
    Texts options;
  };
  const Case cases[] = {{"the same device", 0, L"S-Video", lines},
                        {"another device", 1, L"Composite", lines},
                        {"<None>", 2, std::nullopt, {}},
                        {"no device", -1, std::nullopt, {}}};
  // A running source whose only device goes closes its chain, and the line goes with it.
  for (const bool running : {false, true}) {
    for (const Case& test : cases) {
      // A new source for each case, so that neither the line nor the selection of the former case
      // can carry over.
      ASSERT_OK(Create().SetDevice(0));
      ASSERT_OK(source->Set(L"line-in", L"S-Video"));
      if (running) Open();
      const std::string where = std::string(test.selection) + (running ? ", running" : "");
      // SetDevice answers S_FALSE for the same device, so the check takes any success code.
      EXPECT_TRUE(SUCCEEDED(source->SetDevice(test.index))) << where;
      EXPECT_EQ(source->Find(L"line-in"), test.line) << where;
      EXPECT_EQ(source->Options(L"line-in"), test.options) << where;
    }
  }
}

TEST_F(LiveDs, RoutesTheChosenLineAgainWheneverTheDeviceOpensAgain) {
  sim::dshow::Device& card = Plug(AnalogCard(L"Card"));
  ASSERT_OK(Create().SetDevice(0));
  ASSERT_OK(source->Set(L"line-in", L"S-Video"));
  Open();
  ASSERT_TRUE(Number(Next()));
  const std::vector<sim::Arguments> toSVideo = {{0, 2}};
  // Exactly one route per opening, from output 0 to input 2, which is S-Video.
  EXPECT_EQ(card.Log().Calls("Route"), toSVideo);

  // Clearing the log before each new opening lets the same single route be expected again, and a
  // missing one cannot hide behind the route of the first opening.
  card.Log().Clear();
  ASSERT_OK(Device().CloseDevice());
  Open();
  EXPECT_TRUE(Number(Next()));
  EXPECT_EQ(source->Get(L"line-in"), L"S-Video") << "after a close";
  EXPECT_EQ(card.Log().Calls("Route"), toSVideo) << "after a close";

  card.Log().Clear();
  card.Unplug();
  // The card must have stopped before it returns. The log was cleared above, so any Run found
  // after the replug belongs to the new start.
  ASSERT_TRUE(WaitUntil([&] { return !card.IsStreaming(); }));
  card.Replug();
  ASSERT_TRUE(WaitUntil([&] { return card.Log().Count("Run") > 0; }));
  EXPECT_TRUE(Number(Next()));
  EXPECT_EQ(source->Get(L"line-in"), L"S-Video") << "after its return";
  EXPECT_EQ(card.Log().Calls("Route"), toSVideo) << "after its return";
}

TEST_F(LiveDs, DescribesAConfiguredDeviceWithTheLinesOfItsCrossbarOnly) {
  Plug(AnalogCard(L"Card"));
  const auto device = Create().As<IMDevice_I>();
  Bstr devices;
  ASSERT_OK(device->GetDeviceListXml(devices.Put(), nullptr));
  const XMLNodePtr list = CreateNode(L"list");
  ASSERT_OK(ParseXML(*list, devices.View()));
  const XMLNodePtr card = FindChildByAttribute(*list->GetNode(L"video"), L"name", L"Card").node;
  ASSERT_TRUE(card);

  const XMLNodePtr wanted = CreateNode(L"video");
  MergeAttributes(*card, *wanted, MergeMode::Overwrite);
  // Plants a line that the card does not have. The source must describe the lines from the
  // crossbar itself and not hand back what the client wrote.
  wanted->EnsureNode(L"line-in")->CreateChild(L"line-in")->Set(L"name", L"Stale");
  Bstr entry;
  ASSERT_OK(
      device->SetDeviceListConfig(Bstr(L"video").Get(), Bstr(SaveXML(*wanted)).Get(), entry.Put()));
  const XMLNodePtr described = CreateNode(L"entry");
  ASSERT_OK(ParseXML(*described, entry.View()));
  Texts lines;
  for (const XMLNodePtr& line : described->GetNode(L"line-in")->Children()) {
    lines.push_back(line->Get(L"name", L""));
  }
  EXPECT_EQ(lines, (Texts{L"Composite", L"Composite 1", L"S-Video"}));
  EXPECT_EQ(described->Get(L"name", L""), L"Card");
}

TEST_F(LiveDs, LeavesLineInAbsentForADeviceWithoutCrossbar) {
  Plug(AnalogCard(L"Card"));
  Plug(Camera(L"Cam"));
  Create();
  ASSERT_OK(Device().SetDeviceConfig(Bstr(L"video=Card").Get(), nullptr));
  // The card puts the property there first, so its absence after the change to a plain camera
  // shows that it was removed and not merely never made.
  ASSERT_TRUE(source->Find(L"line-in"));
  ASSERT_OK(Device().SetDeviceConfig(Bstr(L"video=Cam").Get(), nullptr));
  EXPECT_FALSE(source->Find(L"line-in"));
  EXPECT_EQ(source->Options(L"line-in"), Texts{});
}

TEST_F(LiveDs, SwitchesTheCameraToAChosenFormatWhileRunning) {
  const MediaTypeList formats = {VideoType({kYUY2, 640, 480}), VideoType({kUYVY, 1920, 1080}),
                                 VideoType({kNV12, 640, 480})};
  Plug(Camera(L"Cam", formats));
  ASSERT_OK(Create().SetDevice(0));
  Open();
  Next();
  // Two of the camera's three types are left, as in the lists that its pins give.
  EXPECT_EQ(source->VideoFormats(FormatListType::Input).size(), 2u) << "NV12 is not listed";

  const VideoProps hd = {.fourcc = kUYVY,
                         .width = 1920,
                         .height = 1080,
                         .scan = Scan::Progressive,
                         .aspectX = 16,
                         .aspectY = 9,
                         .rate = 25};
  ASSERT_OK(source->SetVideoFormat(FormatListType::Input, hd));
  ComPtr<IUnknown> camera;
  ASSERT_OK(Device().GetDeviceObject(DeviceType::Video, camera.Put()));
  // Looks at the graph from outside: the camera must have one connected output, and its connection
  // must use the second header form, the one that can carry the aspect ratio.
  const PinList outputs = FindPins(Query<IBaseFilter>(camera.Get()).Get(), kConnectedOutputs);
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(ConnectionType(outputs.front().Get()).formattype, FORMAT_VideoInfo2);
  FrameSnapshot frame = Next();
  // 1920 * 1080 * 2 = 4147200 bytes, so the very next frame already has the new size.
  EXPECT_EQ(frame.picture.size(), 4147200u);
  EXPECT_EQ(FormatIndex(frame.props.video.format), eMVF_HD1080_25p);
  EXPECT_TRUE(Number(frame));
  // The aspect ratio of the chosen input shows up in the conversion format too, while its pixel
  // format stays unset at 0.
  const VideoProps conversion = source->VideoFormat(FormatListType::Conversion);
  EXPECT_EQ(conversion.aspectX, 16);
  EXPECT_EQ(conversion.fourcc, 0u);

  const VideoProps odd = {.fourcc = kYUY2, .width = 800, .height = 600, .rate = 25};
  // The camera offers no 800 by 600. The refusal must reach the client, and the running graph must
  // keep or regain its former connection.
  EXPECT_HR(source->SetVideoFormat(FormatListType::Input, odd), VFW_E_TYPE_NOT_ACCEPTED);
  frame = Next();
  EXPECT_EQ(frame.picture.size(), 4147200u) << "the former format goes on";
  EXPECT_TRUE(Number(frame));
}

TEST_F(LiveDs, OpensInTheDevicesOwnFormatWhenItRefusesTheConfiguredOne) {
  Plug(Camera(L"Cam"));
  Plug(DvCamcorder(L"Camcorder"));
  const Texts devices = Create().Devices();
  const auto index = [&](const wchar_t* name) {
    return static_cast<int32_t>(std::ranges::find(devices, name) - devices.begin());
  };
  ASSERT_OK(source->SetDevice(index(L"Cam")));
  const XMLNodePtr format = CreateNode(L"format");
  format->Set(L"pixel_format", L"YUY2");
  format->Set(L"width", L"800");
  format->Set(L"height", L"600");
  // The source is not open yet, so a format that the camera lacks is stored without complaint and
  // is only tried when the source opens.
  ASSERT_TRUE(SUCCEEDED(Configure(L"video::format", *format)));

  Open();
  const FrameSnapshot frame = Next();
  // 614400 bytes is 640 * 480 * 2, the camera's own format; a picture of 800 by 600 would have
  // 960000.
  EXPECT_EQ(frame.picture.size(), 614400u);
  EXPECT_TRUE(Number(frame));
  // A client that asks for it is told.
  const VideoProps odd = {.fourcc = kYUY2, .width = 800, .height = 600, .rate = 25};
  EXPECT_HR(source->SetVideoFormat(FormatListType::Input, odd), VFW_E_TYPE_NOT_ACCEPTED);
  EXPECT_TRUE(Number(Next()));

  // The camcorder's pictures come from a decoder, which has no format to set.
  ASSERT_OK(source->SetDevice(index(L"Camcorder")));
  // The configured format stays with the video stream when the device changes, so this new open
  // tries it on the camcorder as well and must get past it there too.
  ASSERT_OK(Device().CloseDevice());
  Open();
  EXPECT_TRUE(Number(Next()));
  EXPECT_HR(source->SetVideoFormat(FormatListType::Input, odd), VFW_E_TYPE_NOT_ACCEPTED);
}

TEST_F(LiveDs, KeepsAStreamsSettingsWhenItSwitchesDevicesAndDropsThemWithTheStream) {
  const MediaTypeList formats = {VideoType({kYUY2, 640, 480}), VideoType({kUYVY, 1920, 1080})};
  Plug(Camera(L"First", formats));
  Plug(Camera(L"Second", formats));
  ASSERT_OK(Create().SetDevice(0));
  const XMLNodePtr format = CreateNode(L"format");
  format->Set(L"pixel_format", L"UYVY");
  format->Set(L"width", L"1920");
  format->Set(L"height", L"1080");
  // The format belongs to the stream and not to the first camera, though it is set while that one
  // is selected.
  ASSERT_TRUE(SUCCEEDED(Configure(L"video::format", *format)));

  ASSERT_OK(source->SetDevice(1));
  const XMLNodePtr video = Configured(L"video");
  ASSERT_TRUE(video);
  EXPECT_EQ(video->Get(L"name", L""), L"Second");
  // The name and the moniker must change together, because a moniker left from the first camera
  // would open the wrong device. The format node beside them has to survive the switch.
  EXPECT_EQ(video->Get(L"moniker", L""),
            Entry(DeviceType::Video, L"Second", L"x")->Get(L"moniker", L""));
  ASSERT_TRUE(video->GetNode(L"format"));
  Open();
  const FrameSnapshot frame = Next();
  // 4147200 bytes is the size of 1920 by 1080, so the second camera was really asked for the
  // format and did not start in its own 640 by 480.
  EXPECT_EQ(frame.picture.size(), 4147200u);
  EXPECT_TRUE(Number(frame));

  // Taking the stream away with -1 removes its whole node, the format included.
  ASSERT_OK(source->SetDevice(-1));
  EXPECT_FALSE(Configured(L"video"));
}

// A stream turned off with "<None>" keeps its settings for its next device, and the source opens
// with the other stream alone: whichever was chosen first.
TEST_F(LiveDs, OpensTheOtherStreamWhileOneWithoutADeviceKeepsItsSettings) {
  Plug(Camera(L"Cam", {VideoType({kYUY2, 640, 480}), VideoType({kUYVY, 1920, 1080})}));
  Plug(Microphone(L"Mic", {AudioType(48000, 2, 16), AudioType(44100, 1, 16)}));
  const XMLNodePtr hd = CreateNode(L"format");
  hd->Set(L"pixel_format", L"UYVY");
  hd->Set(L"width", L"1920");
  hd->Set(L"height", L"1080");
  const XMLNodePtr mono = CreateNode(L"format");
  mono->Set(L"channels", L"1");
  mono->Set(L"rate", L"44100");
  mono->Set(L"bits", L"16");
  // Whether some of the next frames carry the stream, as the setting has it when one is given.
  const auto carries = [&](DeviceType type, const XMLNodeImpl* setting) {
    // Takes up to five frames, and the first one that carries the stream decides. The limit also
    // ends the wait for a stream that is off, where false is the wanted answer. Pictures are
    // judged by their size alone: 4147200 bytes for the setting, 614400 for the camera's first
    // format.
    for (int i = 0; i < 5; ++i) {
      const FrameSnapshot frame = Next();
      if (type == DeviceType::Video && Number(frame)) {
        return !setting || frame.picture.size() == 4147200u;
      }
      if (type == DeviceType::Audio && !frame.sound.empty()) {
        return !setting ||
               std::tie(frame.props.audio.channels, frame.props.audio.rate) == std::tuple(1, 44100);
      }
    }
    return false;
  };
  struct Case {
    const char* name;
    DeviceType on;
    DeviceType off;
    const wchar_t* path;
    const XMLNodeImpl& setting;
  };
  const Case cases[] = {
      {"sound off", DeviceType::Video, DeviceType::Audio, L"audio::format", *mono},
      {"pictures off", DeviceType::Audio, DeviceType::Video, L"video::format", *hd},
  };
  for (const Case& test : cases) {
    Create();
    ASSERT_OK(source->SetDevice(0, test.on)) << test.name;
    // The stream that will be turned off first gets a device, so that its setting is accepted and
    // stored before the device is taken away.
    ASSERT_OK(source->SetDevice(0, test.off)) << test.name;
    ASSERT_TRUE(SUCCEEDED(Configure(test.path, test.setting))) << test.name;
    const Texts offered = source->Devices(test.off);
    // The position of the entry for none depends on how many devices the stream lists, so it is
    // looked up.
    const auto none = std::ranges::find(offered, L"<None>") - offered.begin();
    ASSERT_OK(source->SetDevice(static_cast<int32_t>(none), test.off)) << test.name;
    Open();
    EXPECT_TRUE(carries(test.on, nullptr)) << test.name;
    EXPECT_FALSE(carries(test.off, nullptr)) << test.name;
    EXPECT_TRUE(Configured(test.path)) << test.name;

    // A client that gives such a setting itself is told, and what runs goes on.
    const XMLNodePtr named = CreateNode(L"format");
    CopyNode(test.setting, *named);
    // The added name makes this text differ from the setting that is already stored. With no
    // filter of that stream in the graph the call fails, where opening the source passed over the
    // stored setting in silence.
    named->Set(L"name", L"named");
    EXPECT_HR(Configure(test.path, *named), VFW_E_NOT_IN_GRAPH) << test.name;
    EXPECT_TRUE(carries(test.on, nullptr)) << test.name;

    // The stream's next device takes the setting when the source opens.
    ASSERT_OK(source->SetDevice(0, test.off)) << test.name;
    // Closing and opening again makes the source build its devices from the stored settings, so
    // the setting kept through the time without a device is now asked of the new one.
    ASSERT_OK(Device().CloseDevice());
    Open();
    EXPECT_TRUE(carries(test.off, &test.setting)) << test.name;
    source.reset();
  }
}

// A picture format chosen before the open is asked of the camera at once, which builds the devices
// with their settings; a setting of the sound, which has no device, does not stand in its way.
TEST_F(LiveDs, TakesAPictureFormatChosenBeforeTheOpenWhileTheSoundHasNoDevice) {
  Plug(Camera(L"Cam", {VideoType({kYUY2, 640, 480}), VideoType({kUYVY, 1920, 1080})}));
  ASSERT_OK(Create().SetDevice(0));
  const XMLNodePtr mono = CreateNode(L"format");
  mono->Set(L"channels", L"1");
  // The sound has no device in this source, and the setting is stored all the same.
  ASSERT_TRUE(SUCCEEDED(Configure(L"audio::format", *mono)));

  const VideoProps hd = {
      .fourcc = kUYVY, .width = 1920, .height = 1080, .scan = Scan::Progressive, .rate = 25};
  // A plain success is wanted here, although the reader is opened only afterwards. The frame below
  // must then have the size of 1920 by 1080.
  ASSERT_OK(source->SetVideoFormat(FormatListType::Input, hd));
  Open();
  const FrameSnapshot frame = Next();
  EXPECT_EQ(frame.picture.size(), 4147200u);
  EXPECT_TRUE(Number(frame));
  // The sound's setting was passed over, not thrown away, and is still there for a later device.
  EXPECT_TRUE(Configured(L"audio::format"));
}

// A device that refuses the remembered standard shows its pictures in its own; only a client that
// asks for a standard itself hears the refusal.
TEST_F(LiveDs, PassesOverARememberedTvStandardThatTheNewDeviceRefuses) {
  sim::dshow::Device& first = Plug(AnalogCard(L"First"));
  sim::dshow::Device& second = Plug(AnalogCard(L"Second"));
  // The second card records the call and then answers with an error, so the log below can show
  // that the standard was asked for.
  second.Log().Fail("put_TVFormat", {.result = E_INVALIDARG});
  ASSERT_OK(Create().SetDevice(0));
  const XMLNodePtr pal = CreateNode(L"tv-format");
  pal->Set(L"format-id", static_cast<int32_t>(AnalogVideo_PAL_B));
  ASSERT_TRUE(SUCCEEDED(Configure(L"video::tv-format", *pal)));
  Open();
  EXPECT_TRUE(Number(Next()));
  const std::vector<sim::Arguments> toPal = {{AnalogVideo_PAL_B}};
  EXPECT_EQ(first.Log().Calls("put_TVFormat"), toPal);

  ASSERT_OK(source->SetDevice(1));
  // The standard set for the first card stays with the video stream, and the open after this close
  // asks the second card for it.
  ASSERT_OK(Device().CloseDevice());
  Open();
  EXPECT_TRUE(Number(Next()));
  EXPECT_EQ(second.Log().Calls("put_TVFormat"), toPal) << "asked, and refused";

  const XMLNodePtr ntsc = CreateNode(L"tv-format");
  ntsc->Set(L"name", L"NTSC");
  ntsc->Set(L"format-id", static_cast<int32_t>(AnalogVideo_NTSC_M));
  // The number of opens is taken before the refused request and compared after it: the refusal
  // must not cost the running device a restart.
  const int64_t opened = second.Log().Count("Open");
  EXPECT_HR(Configure(L"video::tv-format", *ntsc), E_INVALIDARG);
  EXPECT_TRUE(Number(Next()));
  EXPECT_EQ(second.Log().Count("Open"), opened) << "the device was not opened again";
  // The configuration must still hold PAL. A stored NTSC would be tried again at each later open.
  EXPECT_EQ(Configured(L"video::tv-format")->Get(L"format-id", 0),
            static_cast<int32_t>(AnalogVideo_PAL_B))
      << "a refused standard is not stored";
}

// Settings that no type can be made of, or whose type the sink cannot take beside the other
// inputs, leave the devices as they are, and stay for the next open.
TEST_F(LiveDs, OpensItsDevicesAsTheyAreWhenTheirSettingsCannotBeTaken) {
  const MediaTypeList rates = {AudioType(48000, 2, 16), AudioType(44100, 2, 16)};
  Plug(Camera(L"Cam"));
  Plug(Microphone(L"Mic", rates));
  Plug(Microphone(L"Other", rates));
  struct Case {
    const char* name;
    const wchar_t* path;
    const wchar_t* attribute;
    const wchar_t* value;
  };
  // No type can have 0 channels, so the first setting fails before any device is asked. The second
  // is a rate that the microphone does offer, but the sink cannot take 44100 beside the 48000 of
  // the first one.
  const Case cases[] = {
      {"no channels", L"audio::format", L"channels", L"0"},
      {"a rate of its own", L"audio2::format", L"rate", L"44100"},
  };
  for (const Case& test : cases) {
    Create();
    ASSERT_OK(Device().SetDeviceConfig(Bstr(L"video=Cam audio=Mic").Get(), nullptr));
    // The second microphone joins as a stream of its own by copying its listed entry under the
    // name audio2.
    ASSERT_OK(Configure(L"audio2", *Entry(DeviceType::Audio, L"Other", L"audio2")));
    const XMLNodePtr format = CreateNode(L"format");
    format->Set(test.attribute, test.value);
    ASSERT_TRUE(SUCCEEDED(Configure(test.path, *format))) << test.name;
    ASSERT_OK(Device().CloseDevice());
    Open();
    FrameSnapshot frame = Next();
    // The first frames may come without sound, so up to five more are read until one has it.
    for (int i = 0; i < 5 && frame.sound.empty(); ++i) frame = Next();
    EXPECT_TRUE(Number(frame)) << test.name;
    // The two inputs of two channels each are put side by side, which makes 2 + 2 = 4 channels. A
    // microphone that was dropped because of its setting would leave 2.
    EXPECT_EQ(std::tie(frame.props.audio.channels, frame.props.audio.rate), std::tuple(4, 48000))
        << test.name << ": both inputs in their own formats";
    EXPECT_TRUE(Configured(test.path)) << test.name;
    source.reset();
  }
}

TEST_F(LiveDs, TellsAsItsFormatWhatItsFramesCarry) {
  Plug(Camera(L"Cam"));
  Plug(Microphone(L"Mic"));
  Plug(Microphone(L"Mono", {AudioType(48000, 1, 16)}));
  Create();
  ASSERT_OK(Device().SetDeviceConfig(Bstr(L"video=Cam audio=Mic").Get(), nullptr));
  ASSERT_OK(Configure(L"audio2", *Entry(DeviceType::Audio, L"Mono", L"audio2")));
  Open();
  int withSound = 0;
  for (int i = 0; i < 20; ++i) {
    const FrameSnapshot frame = Next();
    // Reading the lists must not put one device's format in place of the frames'.
    source->AudioFormats(FormatListType::Input);
    source->VideoFormats(FormatListType::Input);
    const AudioProps audio = source->AudioFormat(FormatListType::Effective);
    const VideoProps video = source->VideoFormat(FormatListType::Effective);
    // The format that the source reports must be that of the frame just read, on each pass and not
    // only once things have settled.
    EXPECT_EQ(std::tie(video.fourcc, video.width, video.height, video.rowBytes, video.rate),
              std::tie(frame.props.video.fourcc, frame.props.video.width, frame.props.video.height,
                       frame.props.video.rowBytes, frame.props.video.rate))
        << "frame " << i;
    if (frame.sound.empty()) continue;
    ++withSound;
    // Two channels of the first microphone and one of the second make three, so a report of 2 or 1
    // would be the format of a single device.
    EXPECT_EQ(frame.props.audio.channels, 3) << "frame " << i;
    EXPECT_EQ(std::tie(audio.channels, audio.rate, audio.bits),
              std::tie(frame.props.audio.channels, frame.props.audio.rate, frame.props.audio.bits))
        << "frame " << i;
  }
  // Frames without sound are skipped above, so this makes sure that the sound was compared at all.
  EXPECT_GT(withSound, 0);
}

TEST_F(LiveDs, ForgetsTheFormatOfSoundOrPicturesThatItsFramesNoLongerCarry) {
  CreateWithCameraAndMicrophone();
  Open();
  ASSERT_TRUE(Number(Next()));
  ASSERT_EQ(source->AudioFormat(FormatListType::Effective).channels, 2);

  const Texts audios = source->Devices(DeviceType::Audio);
  const auto none = static_cast<int32_t>(std::ranges::find(audios, L"<None>") - audios.begin());
  ASSERT_OK(source->SetDevice(none, DeviceType::Audio));
  FrameSnapshot frame = Next();
  EXPECT_TRUE(frame.sound.empty());
  // Zero channels stand for no sound. The 2 reported before must not outlive the last frame that
  // had it.
  EXPECT_EQ(source->AudioFormat(FormatListType::Effective).channels, 0);

  ASSERT_OK(Device().SetDeviceConfig(Bstr(L"audio=Mic").Get(), nullptr));
  // The video list holds Cam at 0 and the entry for none at 1, so this turns the pictures off
  // while the microphone runs.
  ASSERT_OK(source->SetDevice(1));
  // The frame still held here is the silent one from above, so the loop reads at least one new
  // frame. It ends at the first frame with sound, which must then be without a picture.
  for (int i = 0; i < 5 && frame.sound.empty(); ++i) frame = Next();
  EXPECT_EQ(frame.props.video.width, 0);
  EXPECT_EQ(source->AudioFormat(FormatListType::Effective).channels, 2);
  EXPECT_EQ(source->VideoFormat(FormatListType::Effective).width, 0);
}

TEST_F(LiveDs, KeepsTheChosenSoundFormatApartFromTheDevicesOwn) {
  CreateWithCameraAndMicrophone();
  // Only the bits are given. They must show up in the Selected format and leave the Input format,
  // which is the microphone's own, at 16.
  ASSERT_OK(source->SetAudioFormat(FormatListType::Selected, {.bits = 24}));
  EXPECT_EQ(source->AudioFormat(FormatListType::Selected).bits, 24);
  const AudioProps input = source->AudioFormat(FormatListType::Input);
  EXPECT_EQ(std::tie(input.channels, input.rate, input.bits), std::tuple(2, 48000, 16));
}

TEST_F(LiveDs, AsksTheMicrophoneForAChosenFormatAtTheNextOpenOrAtOnceWhileRunning) {
  Plug(Camera(L"Cam"));
  Plug(Microphone(L"Mic", {AudioType(48000, 2, 16), AudioType(44100, 1, 16)}));
  Create();
  ASSERT_OK(source->SetDevice(0));
  ASSERT_OK(source->SetDevice(0, DeviceType::Audio));
  // Takes five frames. Each one that has sound must be in the given format, and at least one must
  // have it, so a source that fell silent fails. The Input format must agree with what the frames
  // carry.
  const auto expectSound = [&](const AudioProps& format) {
    int withSound = 0;
    for (int i = 0; i < 5; ++i) {
      const FrameSnapshot frame = Next();
      if (frame.sound.empty()) continue;
      ++withSound;
      EXPECT_EQ(std::tie(frame.props.audio.channels, frame.props.audio.rate),
                std::tie(format.channels, format.rate));
    }
    EXPECT_GT(withSound, 0);
    EXPECT_EQ(source->AudioFormat(FormatListType::Input).channels, format.channels);
  };
  const AudioProps mono = {.channels = 1, .rate = 44100, .bits = 16};
  // Set before the source opens, so the microphone must start in its second format and not in the
  // first one that it offers.
  ASSERT_OK(source->SetAudioFormat(FormatListType::Input, mono));
  Open();
  expectSound(mono);

  const AudioProps stereo = {.channels = 2, .rate = 48000, .bits = 16};
  // Now the source is running, and the frames right after the call must already be in stereo;
  // frames with the former format would fail in expectSound.
  ASSERT_OK(source->SetAudioFormat(FormatListType::Input, stereo));
  expectSound(stereo);
  const AudioProps unknown = {.channels = 2, .rate = 32000, .bits = 16};
  // The microphone has no type at 32000, so the client is told and the stereo sound goes on.
  EXPECT_HR(source->SetAudioFormat(FormatListType::Input, unknown), VFW_E_TYPE_NOT_ACCEPTED);
  expectSound(stereo);
}

TEST_F(LiveDs, ShowsThePagesThatThePageTextNames) {
  sim::dshow::Device& camera = Plug(Camera(L"Cam"));
  ASSERT_OK(Create().SetDevice(0));
  struct Case {
    DeviceType type;
    const wchar_t* page;
    HRESULT result;
    std::vector<sim::Arguments> asked;  // 0 of the filter, 1 of the pin
  };
  // No text asks the filter for its pages, and STREAM asks the pin although it is in capitals. A
  // text that names both gets the filter's alone. An unknown page asks nobody and still succeeds,
  // while all types together name no single device and are refused.
  const Case cases[] = {
      {DeviceType::Video, nullptr, S_FALSE, {{0}}},
      {DeviceType::Video, L"STREAM", S_FALSE, {{1}}},
      {DeviceType::Video, L"device stream", S_FALSE, {{0}}},
      {DeviceType::Video, L"other", S_OK, {}},
      {DeviceType::All, nullptr, VFW_E_WRONG_STATE, {}},
  };
  for (const Case& test : cases) {
    // The log is cleared before each case, so only the calls that this page text caused are
    // compared.
    camera.Log().Clear();
    const Bstr page(test.page);
    EXPECT_HR(Device().ShowDeviceProperties(test.type, page.Get(), nullptr), test.result);
    EXPECT_EQ(camera.Log().Calls("GetPages"), test.asked) << (test.page ? "page" : "none");
  }
}

TEST_F(LiveDs, SplitsADvCamcordersStreamIntoPicturesAndItsSound) {
  Plug(DvCamcorder(L"Camcorder"));
  Plug(Camera(L"Cam"));
  Create();
  EXPECT_EQ(source->Devices(DeviceType::Audio).front(), L"<From Video>");
  // Choosing the sound of the video comes first, while no video device is selected; the camcorder
  // chosen next must then supply both.
  ASSERT_OK(source->SetDevice(0, DeviceType::Audio));
  ASSERT_OK(Device().SetDeviceConfig(Bstr(L"video=Camcorder").Get(), nullptr));
  Open();
  // The camcorder delivers one DV stream, so the graph needs a splitter to part the sound from it
  // and a decoder for the pictures.
  EXPECT_EQ(GraphFilters().count(L"DV Splitter"), 1u);
  EXPECT_EQ(GraphFilters().count(L"DV Decoder"), 1u);
  bool sound = false;
  for (int i = 0; i < 5 && !sound; ++i) sound = !Next().sound.empty();
  EXPECT_TRUE(sound);

  // The plain camera needs no splitter, so the filters built for the camcorder must leave the
  // graph with it. Going back must build them again, on a source that runs all the time.
  ASSERT_OK(Device().SetDeviceConfig(Bstr(L"video=Cam").Get(), nullptr));
  EXPECT_EQ(GraphFilters().count(L"DV Splitter"), 0u);
  ASSERT_OK(Device().SetDeviceConfig(Bstr(L"video=Camcorder").Get(), nullptr));
  EXPECT_TRUE(Number(Next()));
}

TEST_F(LiveDs, TakesAnHdvCamcordersStreamApartIntoPicturesAndSound) {
  Plug(HdvCamcorder(L"Camcorder"));
  Create();
  ASSERT_OK(source->SetDevice(0));
  ASSERT_EQ(source->Devices(DeviceType::Audio).front(), L"<From Video>");
  ASSERT_OK(source->SetDevice(0, DeviceType::Audio));
  Open();
  for (const wchar_t* name : {L"MS HDV Source", L"MS MPEG-2 Decoder", L"MPEG-1 Audio Decoder"}) {
    EXPECT_EQ(GraphFilters().count(name), 1u) << name;
  }
  std::vector<int64_t> mapped;
  // These calls are in the simulator's own log and not in a device's. The first argument is the
  // packet id, and the two ids must be mapped in this order with no other beside them.
  for (const sim::Arguments& call : simulator_->Log().Calls("MapPID")) mapped.push_back(call.at(0));
  EXPECT_EQ(mapped, (std::vector<int64_t>{0x810, 0x814}));

  const FrameSnapshot frame = Next();
  EXPECT_EQ(std::tie(frame.props.video.width, frame.props.video.height), std::tuple(1440, 1080));
  EXPECT_TRUE(Number(frame));
  bool sound = false;
  for (int i = 0; i < 5 && !sound; ++i) sound = !Next().sound.empty();
  EXPECT_TRUE(sound);
}

// Both ways of decoding need the camera's pictures coded as real JPEGs.
TEST_F(LiveDs, DecodesACamerasJpegsInTheCoreOrInTheGraph) {
  ShareImagingComponent();
  Plug(Camera(L"Cam", {VideoType({kMJPG, 320, 240})}));
  Create();
  // With the setting off, the graph must contain a decoder filter for the camera's JPEGs.
  ASSERT_OK(source->Set(L"mjpg.zddecoder", L"false"));
  ASSERT_OK(source->SetDevice(0));
  Open();
  EXPECT_EQ(GraphFilters().count(L"MS MJPEG Decoder"), 1u);
  EXPECT_TRUE(Number(Next()));

  // The choice decides which filters the graph gets, so the source is closed before the setting
  // changes and builds its graph anew on Open.
  ASSERT_OK(Device().CloseDevice());
  ASSERT_OK(source->Set(L"mjpg.zddecoder", L"true"));
  Open();
  EXPECT_EQ(GraphFilters().count(L"MS MJPEG Decoder"), 0u);
  // Does the two steps of Next by hand, because the frame itself is needed below: a snapshot does
  // not give access to the object that is attached to it.
  simulator_->Advance(sim::dshow::kFrameTime);
  const ComPtr<IMFrame_I> frame = source->Read(reader);
  const VideoProps decoded = Snapshot(frame).props.video;
  // The client sees an ordinary YUY2 picture, although no decoder is in the graph, and the packet
  // it was decoded from stays attached to the frame.
  EXPECT_EQ(std::tie(decoded.fourcc, decoded.width, decoded.height), std::tuple(kYUY2, 320, 240));
  EXPECT_TRUE(SdkCore().NamedObject(frame.Get(), kEncodedPacketName));
}

TEST_F(LiveDs, PassesTheSinksSettingsOnWhetherOrNotTheSinkExists) {
  Plug(Camera(L"Cam"));
  Create();
  // No sink exists yet. The source has to keep these values and hand them over when opening
  // creates the sink.
  ASSERT_OK(source->Set(L"brightness", L"7"));
  ASSERT_OK(source->Set(L"audio.delay", L"0.25"));
  ASSERT_OK(source->SetDevice(0));
  Open();
  const Client sink = Sink();
  EXPECT_EQ(sink.Get(L"brightness"), L"7") << "taken when the sink was made";

  ASSERT_OK(source->Set(L"audio.delay", L"0.5"));
  ASSERT_OK(source->Set(L"hue", L"3"));
  ASSERT_OK(source->Set(L"not.for.the.sink", L"1"));
  // Were the case ignored, this would replace the 3 that hue was given above with 9.
  ASSERT_OK(source->Set(L"HUE", L"9"));
  EXPECT_EQ(sink.Get(L"audio.delay"), L"0.5");
  EXPECT_EQ(sink.Get(L"hue"), L"3") << "the names are compared with their case";
  // A name that the sink does not know must stay with the source and not turn up among the sink's
  // properties.
  EXPECT_FALSE(sink.Find(L"not.for.the.sink"));

  // A text for the whole tree passes on all of them.
  ASSERT_OK(source->Set(L"", L"contrast=6 sharpness=2"));
  EXPECT_EQ(sink.Get(L"contrast"), L"6");
  EXPECT_EQ(sink.Get(L"sharpness"), L"2");
}

TEST_F(LiveDs, GivesItsGraphAndItsDeviceFiltersByName) {
  Plug(Camera(L"Cam"));
  ASSERT_OK(Create().SetDevice(0));
  Open();
  const auto object = source->As<IMObject_I>();
  ComPtr<IUnknown> camera;
  ASSERT_OK(Device().GetDeviceObject(DeviceType::Video, camera.Put()));
  struct Case {
    const wchar_t* name;
    IUnknown* expected;
  };
  const ComPtr<IUnknown> graph = Graph().As<IUnknown>();
  // No name, an empty one and GRAPH, here in capitals, all give the graph. A stream's name gives
  // its device filter, which audio lacks here. The sink is in the graph but is not a device, so
  // its name finds nothing.
  const Case cases[] = {{nullptr, graph.Get()},  {L"", graph.Get()},
                        {L"GRAPH", graph.Get()}, {L"video", camera.Get()},
                        {L"audio", nullptr},     {L"Tarvelle MSink", nullptr}};
  for (const Case& test : cases) {
    ComPtr<IUnknown> found;
    EXPECT_HR(object->GetInnerObject(Bstr(test.name).Get(), found.Put()),
              test.expected ? S_OK : E_NOINTERFACE)
        << (test.name ? test.name : L"none");
    // Both sides are IUnknown pointers, so comparing them compares the objects; for a name that
    // finds nothing the output must stay null.
    EXPECT_EQ(found.Get(), test.expected);
  }
}

}  // namespace
}  // namespace zd::test
