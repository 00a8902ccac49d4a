#include "decklink/capture/live_bmd.h"

#include "decklink/capture/settings.h"
#include "decklink/common/choices.h"
#include "decklink/common/format_maps.h"
#include "decklink/common/input_config.h"
#include "proptree/persisted_settings.h"

namespace zd::decklink::capture {

CCoZDLiveBMD::CCoZDLiveBMD()
    : CardSource(L"decklink"),
      IDeckLinkMemoryAllocatorFrame(GetPropsNode()),
      builder_(Props(), *this, *this) {
  Props().Preset(kLockedVideo, kHardwareTime, kTenBit, kNoCopy);
  Props().Set(kPersistConfig, false);
  Props().Set(kMaxAllocatedFrames, kInitialMaxAllocatedFrames);
  Props().Preset(kCaptureVancLines, kCaptureCaptions, kCapturePackets, kVancLines);
}

HRESULT CCoZDLiveBMD::FinalConstruct() {
  LoadDeviceConfig(Props(), HKEY_CURRENT_USER, kLiveSettingsKey);
  RETURN_IF_FAILED(LiveSource::FinalConstruct());
  Props().Set(kEventsUseWindow, false);

  RETURN_IF_FAILED(cards_.FillDeviceLists(*DeviceList().EnsureNode(kVideoList)));
  if (const int32_t free = cards_.FirstFree(); free != CardSelection::kNone) PreselectCard(free);
  SkipUnchangedProps();
  return S_OK;
}

HRESULT CCoZDLiveBMD::CloseObject() try {
  std::scoped_lock lock(ObjectLock());
  RETURN_IF_FAILED(CardSource::CloseObject());
  // What the frames recorded as the input format was not the client's choice.
  if (autoFormat_) SetVideoPropsSlot(FormatListType::Input, {});
  builder_.ForgetLastFrame();

  const auto configuration = QueryConfiguration(cards_.Card());
  if (configuration && Props().Get(kPersistConfig))
    configuration->WriteConfigurationToPreferences();
  return S_OK;
}
CATCH_RETURN()

HRESULT CCoZDLiveBMD::SetObjectReceiver(IUnknown* receiver, BOOL keepOpen) {
  RETURN_IF_FAILED(CardSource::SetObjectReceiver(receiver, keepOpen));
  builder_.MarkBreak();
  return S_OK;
}

HRESULT CCoZDLiveBMD::StartCard() {
  const auto input = cards_.Input();
  RETURN_HR_IF_NULL(kErrorNoDevice, input);
  InputSetup setup =
      ChooseInputSetup({*cards_.Selected(), Props(), *this, autoFormat_, reopeningFor_});
  RETURN_IF_FAILED(input_.Open(input, setup, {.callback = this, .allocator = this}));

  setup.noCopy = input_.UsesAllocator();
  builder_.BeginRun(setup);
  if (setup.HasAudio()) pairing_.Start();
  pixelFormat_ = setup.pixels;
  displayMode_ = setup.mode;
  if (reopeningFor_) {
    detectedMode_ = setup.mode;
  } else if (HasFlag(input.Get(), Attribute::SerialPort)) {
    AttachDeck(input.Get(), this);
  }
  StoreInput();
  return S_OK;
}

void CCoZDLiveBMD::StopCard() {
  // First, because the allocator waits for the buffer of a picture that is held.
  pairing_.Stop();
  input_.Close();
  builder_.EndRun();
  detectedMode_ = DisplayMode::None;
  if (!reopeningFor_) DetachDeck();
}

// When the card refuses the new format the source stays stopped, and the next request starts it.
HRESULT CCoZDLiveBMD::VideoInputFormatChanged(uint32_t, IDeckLinkDisplayMode* mode,
                                              uint32_t signalFlags) try {
  RETURN_HR_IF_NULL(S_OK, mode);
  // The driver's references, which the reopening gives up, may be the only ones.
  const ComPtr<IUnknown> keepAlive = Unknown();
  const auto lock = LockUnlessClosing();
  RETURN_HR_IF(S_OK, !lock || !IsStarted());

  reopeningFor_ = {mode->GetDisplayMode(), (signalFlags & kSignalRgb444) != 0};
  const auto reopened = OnScopeExit([this] { reopeningFor_.reset(); });
  StopCapture();
  StartCapture();
  return S_OK;
}
CATCH_RETURN()

// For the driver's thread: whoever closes the input holds the object lock and waits for that
// thread.
std::unique_lock<CRWSynchroLiteCS> CCoZDLiveBMD::LockUnlessClosing() {
  std::unique_lock lock(ObjectLock(), std::defer_lock);
  while (input_.IsOpen() && !lock.try_lock()) Sleep(1);
  return lock;
}

// The driver waits for this callback inside StopStreams, so it must not take the object lock.
HRESULT CCoZDLiveBMD::VideoInputFrameArrived(IDeckLinkVideoInputFrame* video,
                                             IDeckLinkAudioInputPacket* audio) {
  for (const Arrival& ready : pairing_.Add({video, audio})) {
    if (!ready.IsEmpty() && IsStarted()) ProcessInputFrame(ready);
  }
  return S_OK;
}

void CCoZDLiveBMD::ProcessInputFrame(const Arrival& arrival) try {
  if (const auto frame = builder_.Build(arrival)) Source_PutFrame(frame.Get());
} catch (...) {
  // Memory has run out, and the arrival is lost.
  builder_.MarkBreak();
}

uint32_t CCoZDLiveBMD::DeckVideoFormat() const { return FormatFromDisplayMode(displayMode_); }

HRESULT CCoZDLiveBMD::FireDeckEvent(std::wstring_view name, std::wstring_view parameter) {
  QueueEvent(kDeckChannel, name, parameter, GetDeviceInterface(),
             Props().Get(kSyncEvents) ? EventDelivery::Synchronous : EventDelivery::Queued);
  return S_OK;
}

}  // namespace zd::decklink::capture
