/*
 * Plants faults in simulated DeckLink, AJA, streaming and DirectShow devices and takes them back.
 * The constructor installs the devices and ends in Restore, so the first objects meet the same
 * quiet state as those after the faults. Soak::Stress has one thread call Inject over and over;
 * each call draws a kind of fault and its details from the dice and records it for LastFault and
 * DescribeFaults. The flags for the cable and the unplugged devices carry no lock here, so Restore
 * must wait, as it does in Stress, until that thread is joined. ForgetCalls empties the
 * simulators' records before memory is measured.
 */
#include "tests/soak/simulators.h"

#include "tests/soak/classes.h"

#include <vector>

namespace zd::soak {
namespace {

using decklink::DisplayMode;
using ntv2::InputSource;
using ntv2::VideoFormat;

constexpr size_t kDeckLinkCards = 2;

// Pictures carry only their number, which keeps a machine that runs every class at once in time.
constexpr sim::Signal DeckLinkSignal(DisplayMode mode) {
  return {.mode = mode, .wholePicture = false};
}

// The same three formats that kRendererFormats has. A change may draw the one that is already
// there.
constexpr DisplayMode kDeckLinkModes[] = {DisplayMode::Pal, DisplayMode::Hd720p50,
                                          DisplayMode::Hd1080i50};
constexpr VideoFormat kAjaFormats[] = {VideoFormat::SD625i50, VideoFormat::HD720p50,
                                       VideoFormat::HD1080i50};
constexpr InputSource kAjaInputs[] = {InputSource::Sdi1, InputSource::Sdi2, InputSource::Sdi3,
                                      InputSource::Sdi4, InputSource::Hdmi};
constexpr DisplayMode kStreamingModes[] = {DisplayMode::Pal, DisplayMode::Hd720p50,
                                           DisplayMode::Hd1080i50};

// The values index kDriverClasses, so both must keep one order. Count is the bound of the draw in
// InjectSignal and is not drawn itself: Below(4) gives 0 to 3.
enum class Driver { DeckLink, Aja, Streaming, DirectShow, Count };

// The classes that a driver's faults reach.
constexpr const char* kDriverClasses[] = {"the DeckLink source and renderer",
                                          "the AJA source and renderer", "the streaming source",
                                          "the DirectShow source"};

// For Capture on Aja this gives the fault's name, then " (Capture) on the AJA source and
// renderer". Without a detail the brackets are left out.
std::string FaultOn(Fault fault, Driver driver, std::string_view what = {}) {
  std::string text = kFaultNames[static_cast<size_t>(fault)];
  if (!what.empty()) text += " (" + std::string(what) + ")";
  return text + " on " + kDriverClasses[static_cast<size_t>(driver)];
}

// The driver selects whose log takes the failure, and the name is the key for both Fail and Mend.
// A row added to the table is therefore planted by InjectCallFailure and mended by Restore without
// further code.
struct PlantedCall {
  Driver driver;
  const char* name;
};

// Calls that a card or device may refuse at any time. A stop is never failed: the drivers stop
// whatever the call answers.
constexpr PlantedCall kPlantedCalls[] = {
    {Driver::DeckLink, "Input.EnableVideoInput"},
    {Driver::DeckLink, "Input.EnableAudioInput"},
    {Driver::DeckLink, "Input.StartStreams"},
    {Driver::DeckLink, "Frame.GetBytes"},
    {Driver::DeckLink, "Frame.GetTimecode"},
    {Driver::DeckLink, "Output.EnableVideoOutput"},
    {Driver::DeckLink, "Output.CreateVideoFrame"},
    {Driver::DeckLink, "Output.DisplayVideoFrameSync"},
    {Driver::DeckLink, "Output.ScheduleVideoFrame"},
    {Driver::DeckLink, "Output.ScheduleAudioSamples"},
    {Driver::Aja, "SetVideoFormat"},
    {Driver::Aja, "InitCirculate"},
    {Driver::Aja, "StartCirculate"},
    {Driver::Aja, "Capture"},
    {Driver::Aja, "Play"},
    {Driver::Aja, "GetInputFormat"},
    {Driver::Aja, "WaitForVertical"},
    {Driver::Streaming, "StartCapture"},
    {Driver::Streaming, "SetVideoEncodingMode"},
    {Driver::Streaming, "CreateMutableVideoEncodingMode"},
    {Driver::DirectShow, "SetFormat"},
    {Driver::DirectShow, "Connect"},
    {Driver::DirectShow, "Run"},
};

using sim::dshow::SampleFault;
// Lost is not among these, since InjectSignal uses it for the loss of a signal.
constexpr SampleFault kSpoiledSamples[] = {SampleFault::Short, SampleFault::Empty,
                                           SampleFault::Untimed};
// About two seconds of a camera's pictures.
constexpr int kLongestStall = 50;

struct PlantedCoreCall {
  CoreCall call;
  const char* name;
};

constexpr PlantedCoreCall kPlantedCoreCalls[] = {{CoreCall::CreateFrame, "CreateFrame"},
                                                 {CoreCall::CreateFrameBuffer, "CreateFrameBuffer"},
                                                 {CoreCall::Copy, "Copy"},
                                                 {CoreCall::CopyForOutput, "CopyForOutput"}};

}  // namespace

Simulators::Simulators() : decklink_(sim::DeckLinkDriver()), streaming_(sim::StreamingDriver()) {
  // Two cards, because the DeckLink source starts on device 0 and the renderer on device 1.
  std::vector<sim::CardProfile> cards(kDeckLinkCards);
  for (size_t i = 0; i < cards.size(); ++i) {
    cards[i].displayName = L"Soak Card " + std::to_wstring(i + 1);
    cards[i].attributes[decklink::Attribute::PersistentId] = 0x50A0 + static_cast<int64_t>(i);
  }
  decklink_->Install(cards, sim::Pace::RealTime);

  ThrowIfFailed(CoCreate(sim::kNtv2SimulatorClass, ntv2_));
  // The process id keeps the card's identifier apart from that of another soak running at the same
  // time.
  ntv2_->Install({{.identifier = "Soak-" + std::to_string(GetCurrentProcessId()),
                   .movesData = false,
                   .signal = {VideoFormat::SD625i50}}},
                 sim::Pace::RealTime);
  // One device for each lane of the streaming class: lanes 0 to 7 of RunRound open devices 0 to 7.
  // Faults strike device 0 alone.
  std::vector<sim::StreamingDeviceProfile> encoders(kStreamingDevices);
  for (size_t i = 0; i < encoders.size(); ++i) {
    encoders[i].name = L"Soak Encoder " + std::to_wstring(i + 1);
  }
  streaming_->Install(encoders, sim::Pace::RealTime);

  ThrowIfFailed(CoCreate(sim::dshow::kSimulatorClass, directshow_));
  directshow_->SetPace(sim::Pace::RealTime);
  // The order matters: cameras_[0] is the one that SetCameraPlugged takes out and puts back, while
  // the capture card stays plugged in until the destructor.
  cameras_.push_back(&directshow_->Plug(sim::dshow::Camera(L"Soak Camera")));
  sim::dshow::DeviceProfile card = sim::dshow::Camera(L"Soak Capture Card");
  card.lines = {PhysConn_Video_Composite, PhysConn_Video_SVideo, PhysConn_Audio_Line};
  cameras_.push_back(&directshow_->Plug(std::move(card)));
  // Last, since it reaches into all four simulators and walks cameras_. It also gives the DeckLink
  // cards and the first streaming device their PAL signal, which the profiles above leave out.
  Restore();
}

// An unplugged camera has left the system's lists, and the others leave them now.
Simulators::~Simulators() {
  for (sim::dshow::Device* camera : cameras_) {
    // The flag speaks for the first camera only; the test keeps it from being unplugged twice.
    if (camera != cameras_[0] || !cameraUnplugged_) camera->Unplug();
  }
}

void Simulators::Inject(Dice& dice) {
  // Every decision comes from the dice, so adding, dropping or reordering a draw changes what an
  // old seed replays from there on.
  const auto fault = static_cast<Fault>(dice.Below(static_cast<size_t>(Fault::Count)));
  std::string planted;
  switch (fault) {
    case Fault::SignalLoss: planted = InjectSignal(dice, true); break;
    case Fault::SignalChange: planted = InjectSignal(dice, false); break;
    case Fault::Unplug:
      if (dice.Chance(0.5)) {
        // Each such fault undoes the one before: the first sets the flag and takes the device out,
        // the second puts it back.
        unplugged_ = !unplugged_;
        streaming_->Device(0).SetPlugged(!unplugged_);
        planted = FaultOn(fault, Driver::Streaming, unplugged_ ? "out" : "back");
      } else {
        // Passing the flag as the wanted state makes this a toggle. With the camera in, the flag
        // is false, so the call unplugs it and sets the flag, and the text below says "out".
        SetCameraPlugged(cameraUnplugged_);
        planted = FaultOn(fault, Driver::DirectShow, cameraUnplugged_ ? "out" : "back");
      }
      break;
    case Fault::Cable:
      cabled_ = !cabled_;
      if (cabled_) {
        // From the second card's output to the first card's input, so the DeckLink source can
        // capture what the renderer plays.
        decklink_->Connect(1, 0);
      } else {
        decklink_->Disconnect(1);
      }
      planted = FaultOn(fault, Driver::DeckLink, cabled_ ? "in" : "out");
      break;
    case Fault::Idle:
      streaming_->Device(0).GoIdle();
      planted = FaultOn(fault, Driver::Streaming);
      break;
    case Fault::CallFailure: planted = InjectCallFailure(dice); break;
    case Fault::CoreFailure: {
      const PlantedCoreCall& call = dice.Pick(kPlantedCoreCalls);
      // The core serves all the classes, so whichever object makes the call next may meet this
      // failure, and no driver is named.
      core.Fail(call.call, {.after = static_cast<uint32_t>(dice.Between(0, 20)),
                            .times = static_cast<uint32_t>(dice.Between(1, 5))});
      planted = std::string(kFaultNames[static_cast<size_t>(fault)]) + " (" + call.name +
                ") on every class";
      break;
    }
    case Fault::Count: break;
  }
  ++injected_[static_cast<size_t>(fault)];
  // The handle watch and the main thread read the text while this thread writes it. The lock
  // covers only the assignment, so until then LastFault still answers the previous fault.
  std::scoped_lock lock(lastFaultLock_);
  lastFault_ = std::move(planted);
}

std::string Simulators::LastFault() const {
  std::scoped_lock lock(lastFaultLock_);
  return lastFault_;
}

std::string Simulators::InjectSignal(Dice& dice, bool lose) {
  // For the first three drivers a lost signal stays lost until something sets another. A
  // DirectShow camera has no signal to set, so it loses between 1 and 50 samples and then recovers
  // by itself.
  const auto driver = static_cast<Driver>(dice.Below(static_cast<size_t>(Driver::Count)));
  switch (driver) {
    case Driver::DeckLink:
      decklink_->Card(dice.Below(kDeckLinkCards))
          .Input()
          .SetSignal(DeckLinkSignal(lose ? DisplayMode::Unknown : dice.Pick(kDeckLinkModes)));
      break;
    case Driver::Aja:
      ntv2_->Card(0).SetSignal(dice.Pick(kAjaInputs),
                               {lose ? VideoFormat::Unknown : dice.Pick(kAjaFormats)});
      break;
    case Driver::Streaming:
      streaming_->Device(0).SetSignal(lose ? DisplayMode::Unknown : dice.Pick(kStreamingModes));
      break;
    case Driver::DirectShow: {
      sim::dshow::Device& camera = *dice.Pick(cameras_);
      if (lose) {
        camera.Spoil(SampleFault::Lost, dice.Between(1, kLongestStall));
      } else {
        camera.Spoil(dice.Pick(kSpoiledSamples), dice.Between(1, 5));
      }
      break;
    }
    case Driver::Count: break;
  }
  return FaultOn(lose ? Fault::SignalLoss : Fault::SignalChange, driver);
}

// An unplugged device leaves the system's lists; its open filters never deliver again.
void Simulators::SetCameraPlugged(bool plugged) {
  cameraUnplugged_ = !plugged;
  // Only the first camera moves, and callers must not ask for the state that it is already in:
  // Inject toggles, and Restore looks at the flag first.
  plugged ? cameras_[0]->Replug() : cameras_[0]->Unplug();
}

std::string Simulators::InjectCallFailure(Dice& dice) {
  const PlantedCall& call = dice.Pick(kPlantedCalls);
  // The failure waits in the log of one device until an object there makes that call. It may
  // strike long after LastFault names it, or not before Restore mends it.
  const sim::Failure failure = {.after = dice.Between(0, 10), .times = dice.Between(1, 3)};
  switch (call.driver) {
    case Driver::DeckLink:
      decklink_->Card(dice.Below(kDeckLinkCards)).Log().Fail(call.name, failure);
      break;
    case Driver::Aja: ntv2_->Card(0).Log().Fail(call.name, failure); break;
    case Driver::Streaming: streaming_->Device(0).Log().Fail(call.name, failure); break;
    case Driver::DirectShow: dice.Pick(cameras_)->Log().Fail(call.name, failure); break;
    case Driver::Count: break;
  }
  return FaultOn(Fault::CallFailure, call.driver, call.name);
}

// Failures that have not struck yet must go too, or they would hit the cycles, where RunRound
// counts each failed start against the soak.
void Simulators::Restore() {
  for (const PlantedCall& call : kPlantedCalls) {
    switch (call.driver) {
      case Driver::DeckLink:
        for (size_t card = 0; card < kDeckLinkCards; ++card)
          decklink_->Card(card).Log().Mend(call.name);
        break;
      case Driver::Aja: ntv2_->Card(0).Log().Mend(call.name); break;
      case Driver::Streaming: streaming_->Device(0).Log().Mend(call.name); break;
      case Driver::DirectShow:
        for (sim::dshow::Device* camera : cameras_) camera->Log().Mend(call.name);
        break;
      case Driver::Count: break;
    }
  }
  for (const char* call : {"Create", "Scan", "OpenCard"}) ntv2_->Log().Mend(call);
  for (const PlantedCoreCall& call : kPlantedCoreCalls) core.StopFailing(call.call);

  decklink_->Disconnect(1);
  // Reset together with the cable, so that the next cable fault plugs it in. The flags of the
  // unplugged devices below follow the same rule.
  cabled_ = false;
  for (size_t card = 0; card < kDeckLinkCards; ++card) {
    decklink_->Card(card).Input().SetSignal(DeckLinkSignal(DisplayMode::Pal));
  }
  for (const InputSource input : kAjaInputs) {
    ntv2_->Card(0).SetSignal(input, {VideoFormat::SD625i50});
  }
  streaming_->Device(0).SetPlugged(true);
  unplugged_ = false;
  streaming_->Device(0).SetSignal(DisplayMode::Pal);
  if (cameraUnplugged_) SetCameraPlugged(true);
  for (sim::dshow::Device* camera : cameras_) camera->Spoil(SampleFault::None, 0);
}

// The records grow with every call that the objects make, and would count as heap growth between
// two censuses. All eight streaming devices are cleared, as the cycles use them all.
void Simulators::ForgetCalls() {
  decklink_->Log().Clear();
  for (size_t card = 0; card < kDeckLinkCards; ++card) {
    decklink_->Card(card).Log().Clear();
    decklink_->Card(card).Output().ForgetPlayed();
  }
  ntv2_->Log().Clear();
  ntv2_->Card(0).Log().Clear();
  streaming_->Log().Clear();
  for (int32_t device = 0; device < kStreamingDevices; ++device) {
    streaming_->Device(device).Log().Clear();
  }
  directshow_->Log().Clear();
  for (sim::dshow::Device* camera : cameras_) camera->Log().Clear();
}

std::string Simulators::DescribeFaults() const {
  std::string text;
  for (size_t i = 0; i < injected_.size(); ++i) {
    if (!text.empty()) text += ", ";
    // The brackets join the blank and the number into a std::string first, so that the name can be
    // added in front of it.
    text += kFaultNames[i] + (" " + std::to_string(injected_[i].load()));
  }
  return text;
}

}  // namespace zd::soak
