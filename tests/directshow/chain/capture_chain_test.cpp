/*
 * Builds capture graphs from simulated devices and checks which filters they hold, what reaches
 * the sink and what is let go afterwards. A test plugs devices in, names them to the chain in a
 * settings node, creates the sink, and in some cases runs the graph. Devices must be plugged in
 * before they are selected, because the helpers look their monikers up among the system's filters.
 * Faults are set by the name of a call in the log of a device or of the simulator. The chain also
 * reads options from the owner node, which the tests change between its calls.
 */
#include "directshow/chain/capture_chain.h"
#include "directshow/media_types/video_type_builder.h"
#include "directshow/toolkit/monikers.h"
#include "foundation/text.h"
#include "framework/object_props.h"
#include "platform/com/scope_exit.h"
#include "tests/directshow/support/simulated_devices.h"
#include "tests/support/wait.h"

#include <vfwmsgs.h>

#include <mutex>
#include <tuple>

namespace zd::test {
namespace {

// The graph thread calls in while the test thread waits.
class EventCodes : public GraphEventReceiver {
 public:
  void OnGraphEvent(long code, LONG_PTR param1, LONG_PTR param2) override {
    std::scoped_lock lock(lock_);
    events_.push_back({code, param1, param2});
  }
  bool Has(long code, LONG_PTR param1, LONG_PTR param2) {
    // A match needs the code and both parameters alike. The lock covers the whole search, since an
    // event may arrive during it.
    std::scoped_lock lock(lock_);
    return std::ranges::count(events_, std::tuple(code, param1, param2)) != 0;
  }

 private:
  std::mutex lock_;
  std::vector<std::tuple<long, LONG_PTR, LONG_PTR>> events_;
};

class Chain : public SimulatedDevices {
 protected:
  // Throws for a device that is not plugged in, so a mistake in a test's set-up ends it there
  // instead of passing an empty moniker on.
  static std::wstring MonikerOf(REFGUID category, std::wstring_view name) {
    std::vector<DeviceEntry> devices;
    ThrowIfFailed(GetAllFilters(category, devices));
    for (const DeviceEntry& device : devices) {
      if (device.name == name) return device.moniker;
    }
    throw std::runtime_error("no such device");
  }

  HRESULT Select(const wchar_t* pin, const std::wstring& name, REFGUID category) {
    const XMLNodePtr node = CreateNode(pin);
    node->Set(L"name", name);
    // A name in angle brackets, such as "<From Video>", stands for a source inside the chain and
    // has no moniker to look up. The name must not be empty, as its first character is read.
    if (name.front() != L'<') node->Set(L"moniker", MonikerOf(category, name));
    return chain_.Configure(pin, node.Get());
  }
  HRESULT SelectVideo(const std::wstring& name) {
    return Select(L"video", name, CLSID_VideoInputDeviceCategory);
  }
  HRESULT SelectAudio(const std::wstring& name) {
    return Select(L"audio", name, CLSID_AudioInputDeviceCategory);
  }

  NameSet Filters() const { return FilterNames(chain_.Graph()); }

  // The type of the sink's pin, as it is connected.
  MediaType SinkInput(const wchar_t* pin) const {
    ComPtr<IPin> input;
    const auto filter = Query<IBaseFilter>(chain_.Sink());
    // With no sink or no such pin the type is empty, so a test can compare with GUID_NULL instead
    // of handling an error.
    if (!filter || FAILED(filter->FindPin(pin, input.Put()))) return {};
    return ConnectionType(input.Get());
  }

  // Declared before the chain, which is constructed from it. The tests keep this pointer to set
  // options after the chain exists.
  XMLNodePtr owner_ = CreateNode(L"props");
  CIngrixChain chain_{owner_};
  EventCodes events_;
};

TEST_F(Chain, JoinsACameraAndAMicrophoneToTheSinkAndRunsThem) {
  // The references stay in use after the chain is closed, to see whether the devices were opened,
  // streaming and released.
  Device& camera = Plug(Camera(L"Cam"));
  Device& microphone = Plug(Microphone(L"Mic"));
  ASSERT_OK(SelectVideo(L"Cam"));
  // Selecting the device already in place answers S_FALSE and not an error.
  EXPECT_HR(SelectVideo(L"Cam"), S_FALSE);
  ASSERT_OK(SelectAudio(L"Mic"));
  ASSERT_OK(chain_.CreateSink());
  EXPECT_EQ(SinkInput(L"Video").subtype, SubtypeFromFourCC(kYUY2));
  EXPECT_EQ(SinkInput(L"Audio 1").majortype, MEDIATYPE_Audio);
  EXPECT_EQ(Filters().count(L"Tarvelle MSink"), 1u);
  EXPECT_EQ(Filters().count(L"DV Splitter"), 0u) << "the probe went again";
  EXPECT_EQ(simulator_->Log().Count("DvSplitter"), 1) << "one probe, of the video device";

  // Set before Run, so that the graph is entered in the running object table.
  owner_->Set(L"register-graph", true);
  ASSERT_OK(chain_.Run(&events_));
  ASSERT_OK(chain_.RunGraph(5000));
  EXPECT_TRUE(chain_.IsRunning());
  EXPECT_TRUE(camera.IsStreaming());
  EXPECT_TRUE(microphone.IsStreaming());

  // Graph editors find it under its address and the process.
  const std::wstring entry = Format(
      L"FilterGraph %08x pid %08x",
      static_cast<uint32_t>(reinterpret_cast<uintptr_t>(chain_.Graph())), GetCurrentProcessId());
  ComPtr<IRunningObjectTable> table;
  ComPtr<IMoniker> item;
  ASSERT_OK(GetRunningObjectTable(0, table.Put()));
  // The moniker is built from the same text as the chain's entry and with the "!" that stands
  // before an item's name; a difference in either would find nothing.
  ASSERT_OK(CreateItemMoniker(L"!", entry.c_str(), item.Put()));
  EXPECT_OK(table->IsRunning(item.Get()));

  chain_.Close(true);
  // Closing must take the entry out again. S_FALSE means not running, where the same call answered
  // S_OK before.
  EXPECT_HR(table->IsRunning(item.Get()), S_FALSE);
  EXPECT_FALSE(chain_.IsRunning());
  EXPECT_EQ(camera.OpenCount(), 0);
  EXPECT_EQ(microphone.OpenCount(), 0);
}

TEST_F(Chain, TakesACameraForPlainWhereNoDvSplitterCanBeMade) {
  Plug(Camera(L"Cam"));
  simulator_->Log().Fail("DvSplitter");
  // The guard mends the fault on every way out, also when an ASSERT leaves the test early.
  const auto mend = OnScopeExit([&] { simulator_->Log().Mend("DvSplitter"); });
  // The probe for DV cannot be made here, yet the camera must be accepted and connected as an
  // ordinary one.
  ASSERT_OK(SelectVideo(L"Cam"));
  ASSERT_OK(chain_.CreateSink());
  EXPECT_EQ(SinkInput(L"Video").subtype, SubtypeFromFourCC(kYUY2));
}

TEST_F(Chain, SplitsAndDecodesDvAndGivesItsSoundToTheAudioPin) {
  Plug(DvCamcorder(L"Camcorder"));
  Plug(Camera(L"Cam"));
  ASSERT_OK(SelectVideo(L"Camcorder"));
  ASSERT_OK(SelectAudio(L"<From Video>"));
  // The audio pin is there as soon as the source is chosen, before any sink exists.
  ASSERT_NE(chain_.FindOutputPin(L"audio"), nullptr);
  ASSERT_OK(chain_.CreateSink());
  EXPECT_EQ(Filters().count(L"DV Splitter"), 1u);
  EXPECT_EQ(Filters().count(L"DV Decoder"), 1u);
  EXPECT_EQ(SinkInput(L"Audio 1").majortype, MEDIATYPE_Audio);

  // Another device takes the splitter and the decoder with the old one.
  ASSERT_OK(SelectVideo(L"Cam"));
  EXPECT_EQ(Filters().count(L"DV Splitter"), 0u);
  EXPECT_EQ(Filters().count(L"DV Decoder"), 0u);
  // The camera gives no sound, so the sink's audio pin is left unconnected. The choice of "<From
  // Video>" is kept, and the camcorder's return brings the sound back without another selection.
  EXPECT_EQ(SinkInput(L"Audio 1").majortype, GUID_NULL);
  ASSERT_OK(SelectVideo(L"Camcorder"));
  EXPECT_EQ(SinkInput(L"Audio 1").majortype, MEDIATYPE_Audio);
}

TEST_F(Chain, LetsGoOfADeviceWhoseChainCannotBeBuilt) {
  struct Case {
    DeviceProfile profile;
    const char* failing;
    // Decides whose log gets the fault: the device keeps its own, while the added filters are
    // logged by the simulator.
    bool ofTheDevice;  // Else one of the filters that the chain adds.
  };
  const Case cases[] = {
      {Camera(L"Unopenable"), "Open", true},
      {DvCamcorder(L"Camcorder"), "DvDecoder", false},
      {HdvCamcorder(L"Deck"), "Mpeg2Decoder", false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.failing);
    Device& device = Plug(test.profile);
    sim::CallLog& log = test.ofTheDevice ? device.Log() : simulator_->Log();
    log.Fail(test.failing);
    const auto mend = OnScopeExit([&] { log.Mend(test.failing); });
    // The same chain serves all three cases, so each failure must also leave it fit for the next
    // device.
    EXPECT_TRUE(FAILED(SelectVideo(test.profile.name)));
    // No open device, no filter in the graph and no entry under "video": a half-built chain must
    // leave none of these behind.
    EXPECT_EQ(device.OpenCount(), 0);
    EXPECT_EQ(Filters(), NameSet{});
    EXPECT_EQ(chain_.FindFilterByName(L"video"), nullptr);
  }
}

TEST_F(Chain, DemultiplexesAnHdvTapeDeck) {
  Plug(HdvCamcorder(L"Deck"));
  ASSERT_OK(SelectVideo(L"Deck"));
  ASSERT_OK(SelectAudio(L"<From Video>"));
  ASSERT_OK(chain_.CreateSink());
  for (const wchar_t* name : {L"MS HDV Source", L"MS MPEG-2 Decoder", L"MPEG-1 Audio Decoder"}) {
    EXPECT_EQ(Filters().count(name), 1u) << name;
  }
  const auto mapped = simulator_->Log().Calls("MapPID");
  // ASSERT, because the two calls are then read by index. Their order is part of the check.
  ASSERT_EQ(mapped.size(), 2u);
  EXPECT_EQ(mapped[0].at(0), 0x810);
  EXPECT_EQ(mapped[1].at(0), 0x814);
  EXPECT_EQ(SinkInput(L"Audio 1").majortype, MEDIATYPE_Audio);
}

TEST_F(Chain, PutsADecoderInFrontOfTheSinkForMjpegUnlessTheCoreDecodes) {
  // MJPEG is the only format on offer, so the chain cannot get round the decoder by picking
  // another.
  Plug(Camera(L"Cam", {VideoType({kMJPG, 64, 48})}));
  ASSERT_OK(SelectVideo(L"Cam"));
  ASSERT_OK(chain_.CreateSink());
  EXPECT_EQ(Filters().count(L"MS MJPEG Decoder"), 1u);

  // The option takes effect when the sink is connected anew, so the tests disconnect it and create
  // it again. Disconnecting already removes the old decoder.
  owner_->Set(L"mjpg.bmd_decoder", true);
  ASSERT_OK(chain_.DisconnectSink());
  EXPECT_EQ(Filters().count(L"MS MJPEG Decoder"), 0u);
  ASSERT_OK(chain_.CreateSink());
  EXPECT_EQ(Filters().count(L"BMD MJPEG Decoder"), 1u);

  // The earlier option is still on, so this one must win over it: no decoder is inserted, and
  // MJPEG itself reaches the sink.
  owner_->Set(L"mjpg.zddecoder", true);
  ASSERT_OK(chain_.DisconnectSink());
  ASSERT_OK(chain_.CreateSink());
  EXPECT_EQ(Filters().count(L"BMD MJPEG Decoder"), 0u);
  EXPECT_EQ(SinkInput(L"Video").subtype, SubtypeFromFourCC(kMJPG));
}

TEST_F(Chain, RoutesTheNamedLineOfACrossbarAndSetsTheTvStandard) {
  Device& card = Plug(AnalogCard(L"Card"));
  ASSERT_OK(SelectVideo(L"Card"));
  ASSERT_OK(chain_.CreateSink());
  // Names an input by its physical type, with an index to tell apart several of the same type.
  // Left out, the index is not written to the node at all.
  const auto line = [&](LONG type, std::optional<int32_t> index) {
    const XMLNodePtr node = CreateNode(L"line-in");
    node->Set(L"phys-type", static_cast<int32_t>(type));
    if (index) node->Set(L"index", *index);
    return chain_.Configure(L"video::line-in", node.Get());
  };
  EXPECT_OK(line(PhysConn_Video_SVideo, std::nullopt));
  EXPECT_OK(line(PhysConn_Video_Composite, 1));
  // The card has no such input. That answers S_FALSE, and the log below shows that it changes no
  // route.
  EXPECT_HR(line(PhysConn_Video_SCART, std::nullopt), S_FALSE);
  // Each entry is output and input: S-Video leads to input 2, and composite with index 1 to input
  // 1.
  EXPECT_EQ(card.Log().Calls("Route"), (std::vector<sim::Arguments>{{0, 2}, {0, 1}}));
  EXPECT_EQ(SinkInput(L"Video").subtype, SubtypeFromFourCC(kYUY2)) << "the sink came back";

  const XMLNodePtr standard = CreateNode(L"tv-format");
  standard->Set(L"format-id", static_cast<int32_t>(AnalogVideo_PAL_B));
  EXPECT_OK(chain_.Configure(L"video::tv-format", standard.Get()));
  EXPECT_EQ(card.Log().Calls("put_TVFormat"), (std::vector<sim::Arguments>{{AnalogVideo_PAL_B}}));
}

TEST_F(Chain, AnswersARefusedFormatAndKeepsTheOldOne) {
  Plug(Camera(L"Cam", {VideoType({kYUY2, 640, 480}), VideoType({kUYVY, 1920, 1080})}));
  ASSERT_OK(SelectVideo(L"Cam"));
  ASSERT_OK(chain_.CreateSink());

  MediaType wide;
  ASSERT_OK(BuildVideoMediaType(wide, {kUYVY, 1920, 1080}, FORMAT_VideoInfo2));
  ASSERT_OK(SetAvgTimePerFrame(wide, kFrameTime));
  // The device offers this format, and the sink's pin follows at once, without being created
  // again.
  EXPECT_OK(chain_.ApplyFormat(L"video", &wide));
  EXPECT_EQ(SinkInput(L"Video").subtype, SubtypeFromFourCC(kUYVY));

  MediaType refused;
  ASSERT_OK(BuildVideoMediaType(refused, {kUYVY, 1280, 720}, FORMAT_VideoInfo));
  ASSERT_OK(SetAvgTimePerFrame(refused, kFrameTime));
  // The camera offers 640x480 and 1920x1080 but not 1280x720. The caller gets the failure, and the
  // connection goes on in the format set before.
  EXPECT_TRUE(FAILED(chain_.ApplyFormat(L"video", &refused)));
  EXPECT_EQ(SinkInput(L"Video").subtype, SubtypeFromFourCC(kUYVY));
  EXPECT_HR(chain_.ApplyFormat(L"audio", &refused), E_INVALIDARG);

  // A device that knows only the first header form is given the format in that form.
  DeviceProfile older =
      Camera(L"Older", {VideoType({kYUY2, 640, 480}), VideoType({kUYVY, 1920, 1080})});
  // Changed before Plug, which takes the profile.
  older.takesSecondHeaderForm = false;
  Plug(older);
  ASSERT_OK(SelectVideo(L"Older"));
  // The type still carries the second header form. The chain has to convert it, as the first form
  // on the sink's pin shows.
  EXPECT_OK(chain_.ApplyFormat(L"video", &wide));
  EXPECT_EQ(SinkInput(L"Video").subtype, SubtypeFromFourCC(kUYVY));
  EXPECT_EQ(SinkInput(L"Video").formattype, FORMAT_VideoInfo);
}

TEST_F(Chain, AppliesAFormatThatANodeNames) {
  Plug(Camera(L"Cam", {VideoType({kYUY2, 640, 480}), VideoType({kUYVY, 720, 576})}));
  ASSERT_OK(SelectVideo(L"Cam"));
  ASSERT_OK(chain_.CreateSink());
  // Each attribute is written as text, numbers too, so the chain must parse them.
  const auto apply = [&](std::vector<NamedText> attributes) {
    const XMLNodePtr node = CreateNode(L"format");
    for (const auto& [key, text] : attributes) node->Set(key, text);
    return chain_.Configure(L"video::format", node.Get());
  };

  // What the node leaves out is PAL in UYVY.
  EXPECT_OK(apply({}));
  EXPECT_EQ(SinkInput(L"Video").subtype, SubtypeFromFourCC(kUYVY));
  EXPECT_EQ(SinkInput(L"Video").formattype, FORMAT_VideoInfo);
  // The height is given in hexadecimal: 0x1E0 is 480, which together with 640 in YUY2 names the
  // first format.
  EXPECT_OK(apply({{L"pixel_format", L"YUY2"}, {L"width", L"640"}, {L"height", L"0x1E0"}}));
  EXPECT_EQ(SinkInput(L"Video").subtype, SubtypeFromFourCC(kYUY2));
  // A format that the device refuses leaves it in its own.
  EXPECT_OK(apply({{L"width", L"1280"}, {L"height", L"720"}}));
  EXPECT_EQ(SinkInput(L"Video").subtype, SubtypeFromFourCC(kYUY2));
}

TEST_F(Chain, ClosesWithoutHangingAfterAFailedConnectionOrStart) {
  // Says where the failure must show: in CreateSink, in RunGraph, or nowhere. For the last, only
  // the closing is checked.
  enum class Fault { InConnecting, InStarting, Unreported };
  struct Case {
    DeviceProfile profile;
    const char* failing;
    sim::Failure failure;
    Fault fault;
  };
  // A refused connection of a camera's pictures would go on to the system's intelligent
  // connection, which finds no filters in a test's registry; a microphone has no such way round.
  // The system's graph does not report a filter that fails to run.
  const Case cases[] = {
      {Microphone(L"Unconnectable"), "Connect", {}, Fault::InConnecting},
      {Camera(L"Unpausable"), "Pause", {}, Fault::InStarting},
      {Camera(L"Unsettled"), "GetState", {.result = VFW_S_STATE_INTERMEDIATE}, Fault::InStarting},
      {Camera(L"Unstartable"), "Run", {}, Fault::Unreported},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.failing);
    Device& device = Plug(test.profile);
    // The fault is set before the chain touches the device. VFW_S_STATE_INTERMEDIATE is a success
    // code, so the third case tests that a device which never settles still counts as a failed
    // start.
    device.Log().Fail(test.failing, test.failure);
    // A chain of its own for each case, so that a failed one has no effect on the next.
    CIngrixChain chain(owner_);
    const bool isAudio = test.profile.category == CLSID_AudioInputDeviceCategory;
    const XMLNodePtr node = CreateNode(isAudio ? L"audio" : L"video");
    node->Set(L"name", test.profile.name);
    node->Set(L"moniker", MonikerOf(test.profile.category, test.profile.name));
    ASSERT_OK(chain.Configure(node->GetName(), node.Get()));
    if (test.fault == Fault::InConnecting) {
      EXPECT_TRUE(FAILED(chain.CreateSink()));
    } else {
      ASSERT_OK(chain.CreateSink());
      ASSERT_OK(chain.Run(&events_));
      const HRESULT started = chain.RunGraph(300);
      if (test.fault == Fault::InStarting) {
        EXPECT_TRUE(FAILED(started));
      }
    }
    // Must return and free the device at whatever stage the case failed, even if the graph never
    // ran.
    chain.Close(true);
    EXPECT_EQ(device.OpenCount(), 0);
    EXPECT_FALSE(device.IsStreaming());
  }
}

TEST_F(Chain, HandsOnTheLossOfADeviceAndLetsGoOfItWhenReleasedWhileRunning) {
  Device& camera = Plug(Camera(L"Cam"));
  // On the heap, so that the test can destroy it at a chosen moment while the graph still runs.
  auto chain = std::make_unique<CIngrixChain>(owner_);
  const XMLNodePtr node = CreateNode(L"video");
  node->Set(L"name", std::wstring(L"Cam"));
  node->Set(L"moniker", MonikerOf(CLSID_VideoInputDeviceCategory, L"Cam"));
  ASSERT_OK(chain->Configure(L"video", node.Get()));
  ASSERT_OK(chain->CreateSink());
  ASSERT_OK(chain->Run(&events_));
  ASSERT_OK(chain->RunGraph(5000));

  camera.Unplug();
  // The event arrives on the graph's thread some time after the unplugging, hence the wait.
  EXPECT_TRUE(WaitUntil([&] { return events_.Has(EC_DEVICE_LOST, 0, 0); }));
  // No Close comes before this, so the destructor alone must stop the graph and release the
  // device.
  chain.reset();
  EXPECT_EQ(camera.OpenCount(), 0);
  EXPECT_FALSE(camera.IsStreaming());
  camera.Replug();
}

TEST_F(Chain, RefusesWhatItCannotBuild) {
  EXPECT_HR(chain_.CreateSink(), HRESULT_FROM_WIN32(ERROR_EMPTY));
  EXPECT_HR(chain_.RemovePin(L"video"), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  const XMLNodePtr node = CreateNode(L"line-in");
  // A line of a device can be chosen only once the device is in the graph.
  EXPECT_HR(chain_.Configure(L"video::line-in", node.Get()), VFW_E_NOT_IN_GRAPH);
  // Without a node there is nothing to select, which is answered with S_FALSE, while RemovePin
  // treats a missing pin as an error.
  EXPECT_HR(chain_.Configure(L"video", nullptr), S_FALSE);

  // The choice is accepted before there is a video device, but it adds no source, so the chain
  // still counts as empty.
  ASSERT_OK(SelectAudio(L"<From Video>"));
  EXPECT_HR(chain_.CreateSink(), HRESULT_FROM_WIN32(ERROR_EMPTY));
}

}  // namespace
}  // namespace zd::test
