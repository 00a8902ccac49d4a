#include "directshow/source/live_ds.h"

#include "directshow/sink/sink_settings.h"
#include "directshow/source/device_lists.h"
#include "directshow/source/graph_clock.h"
#include "foundation/media_time.h"
#include "foundation/text.h"
#include "foundation/video_props.h"
#include "framework/object_props.h"
#include "platform/com/apartment.h"
#include "platform/com/module.h"
#include "proptree/descriptions.h"
#include "proptree/persisted_settings.h"

#include <algorithm>

namespace zd {
namespace {

constexpr wchar_t kSettingsKey[] = L"Software\\Tarvelle\\Zandura\\ZDLive\\DShow";
constexpr DWORD kGraphWait = 500;

constexpr std::wstring_view kLineIn = L"line-in";
constexpr std::wstring_view kAudioIn = L"audio-in";

struct Default {
  std::wstring_view key;
  std::wstring_view value;
};

// Saved settings replace these once they are loaded. Some differ from what a reader falls back to.
constexpr Default kDefaults[] = {
    {DeviceListSettings::kShowDeckLink.key, L"false"},
    {CIngrixChain::kAudioMaxDuration.key, L"15"},
    {sink_settings::kAudioCorrectTime.key, L"true"},
    {sink_settings::kAudioDelaySeconds.key, L"0.0"},
    {sink_settings::kVideoCorrectFps.key, L"true"},
    {sink_settings::kVideoCorrectTime.key, L"true"},
    {sink_settings::kVideoIgnoreTime.key, L"false"},
    {DeviceListSettings::kShowHiddenAudio.key, L"false"},
    {DeviceListSettings::kShowHiddenVideo.key, L"false"},
    {kForceClock.key, L""},
    {CIngrixChain::kUseCoreMjpegDecoder.key, L"true"},
};

bool IsSinkSetting(std::wstring_view name) {
  return std::ranges::count(CIngrixChain::SinkSettings(), name) != 0;
}

// Both the graph and a filter are handed out as IUnknown.
HRESULT GiveUnknown(IUnknown* found, IUnknown** object) {
  RETURN_HR_IF_NULL(E_POINTER, object);
  *object = nullptr;
  RETURN_HR_IF_NULL(E_NOINTERFACE, found);
  return found->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(object));
}

// Whether a device of the configuration has settings below it ("format" and the like).
bool HasSettings(const XMLNodeImpl& configuration) {
  return std::ranges::any_of(configuration.Children(),
                             [](const XMLNodePtr& device) { return device->HasNamedChild(); });
}

// Raises a counter for as long as it lives.
class CountedScope {
 public:
  explicit CountedScope(std::atomic<int>& counter) : counter_(counter) { ++counter_; }
  ~CountedScope() { --counter_; }
  CountedScope(const CountedScope&) = delete;
  CountedScope& operator=(const CountedScope&) = delete;

 private:
  std::atomic<int>& counter_;
};

}  // namespace

CCoZDLiveDS::CCoZDLiveDS() : IMPackerImpl(GetPropsNode()) {
  for (const Default& setting : kDefaults) Props().Set(setting.key, setting.value);
}

HRESULT CCoZDLiveDS::FinalConstruct() {
  LoadDeviceConfig(Props(), HKEY_CURRENT_USER, kSettingsKey);
  objectNode_ = GetPropsNode(L"object");
  RETURN_IF_FAILED(LiveSource::FinalConstruct());
  objectNode_->Set(kEventsUseWindow, false);

  std::scoped_lock lock(ObjectLock());
  // A system without devices still lists the entries for none.
  UpdateDeviceList();
  return S_OK;
}

void CCoZDLiveDS::FinalRelease() {
  CloseObject();
  sinkLink_->Cut();
}

// Opening and closing

bool CCoZDLiveDS::IsChainBuilt() {
  const bool hasPins = chain_.FindFilterByName(L"video") || chain_.FindFilterByName(L"audio") ||
                       chain_.FindOutputPin(L"audio");
  return hasPins && chain_.GraphThread().Control().IsAttached() &&
         chain_.GraphThread().IsThreadRunning();
}

HRESULT CCoZDLiveDS::StartObject(IUnknown* receiver) try {
  std::scoped_lock lock(ObjectLock());
  if (IsChainBuilt()) {
    StoreReceiver(receiver);
    return IMPackerImpl::SetObjectReceiver(receiver, FALSE);
  }
  RETURN_IF_FAILED(JoinConfiguredDevices());
  {
    const CountedScope detaching(detaching_);
    RETURN_IF_FAILED(chain_.Run(this));
  }
  PublishPins();
  ApplyOpeningFormats();

  IMSinkDS* const sink = chain_.Sink();
  RETURN_HR_IF_NULL(E_UNEXPECTED, sink);
  RETURN_IF_FAILED(sink->SetReceiver(SinkReceiver(), nullptr, FALSE));
  SetState(ObjectState::Stopped);
  StoreReceiver(receiver);

  RETURN_IF_FAILED(Start());
  SetState(ObjectState::Capturing);
  return S_OK;
}
CATCH_RETURN()

// What the stored settings ask of the devices may be more than the sink takes, such as sound at two
// rates. Then the devices open as they are, and the next open tries the settings again.
HRESULT CCoZDLiveDS::JoinConfiguredDevices() {
  SelectDeviceByName();
  HRESULT created = chain_.CreateSink();
  if (FAILED(created) && HasSettings(Configuration())) {
    CloseChain();
    SelectDeviceByName({}, StoredLevels::DeviceOnly);
    created = chain_.CreateSink();
  }
  if (FAILED(created)) CloseChain();
  return created;
}

HRESULT CCoZDLiveDS::CloseObject() try {
  std::scoped_lock lock(ObjectLock());
  StopGraph();
  CloseChain();
  SetState(ObjectState::Closed);
  return S_OK;
}
CATCH_RETURN()

void CCoZDLiveDS::CloseChain() {
  const CountedScope detaching(detaching_);
  chain_.Close(true);
  PublishPins();
}

HRESULT CCoZDLiveDS::SetObjectReceiver(IUnknown* receiver, BOOL keepOpen) {
  std::scoped_lock lock(ObjectLock());
  StoreReceiver(receiver);
  return IMPackerImpl::SetObjectReceiver(receiver, keepOpen);
}

HRESULT CCoZDLiveDS::StartOnRead() {
  // A request on a running source does not wait for the lock, and a lost device keeps it running.
  RETURN_HR_IF(S_OK, State() == ObjectState::Capturing);
  std::scoped_lock lock(ObjectLock());
  if (State() == ObjectState::Closed) return StartObject(nullptr);
  const HRESULT started = Start();
  if (SUCCEEDED(started)) SetState(ObjectState::Capturing);
  return started;
}

HRESULT CCoZDLiveDS::Start() {
  std::scoped_lock lock(ObjectLock());
  IMSinkDS* const sink = chain_.Sink();
  RETURN_HR_IF(VFW_E_WRONG_STATE, !IsChainBuilt() || !sink);
  RETURN_HR_IF(S_FALSE, chain_.IsRunning());

  RestartEventQueue();
  RETURN_IF_FAILED(IMPackerImpl::StartObject(Receiver().Get()));
  RETURN_IF_FAILED(sink->SetReceiver(SinkReceiver(), nullptr, FALSE));
  ApplyGraphClock(chain_, Props().Get(kForceClock));
  RETURN_IF_FAILED(chain_.RunGraph(kGraphWait));
  return S_OK;
}

HRESULT CCoZDLiveDS::StopGraph(Waiter waiter) {
  delivering_ = false;
  const auto released = ReleaseProducer();
  // The inputs' threads leave the packer first, so that the graph can stop them.
  IMPackerImpl::FlushInput(nullptr, nullptr, TRUE);
  IMPackerImpl::FlushInput(nullptr, nullptr, FALSE);
  IMPackerImpl::CloseObject();

  HRESULT result = VFW_E_WRONG_STATE;
  {
    std::unique_lock lock(ObjectLock(), std::defer_lock);
    if (waiter == Waiter::Client) {
      lock.lock();
    } else {
      // Whoever closes the chain under the lock waits for this thread, so it must not wait back.
      while (!lock.try_lock()) {
        if (detaching_ > 0) return S_FALSE;
        Sleep(1);
      }
    }
    MediaControl& control = chain_.GraphThread().Control();
    if (const BusyGuard::Scope busy(control.Guard()); busy) {
      control.SetState(State_Stopped, kGraphWait, Pumping::On);
    }
    if (IMSinkDS* const sink = chain_.Sink()) result = sink->SetReceiver(nullptr, nullptr, FALSE);
  }
  StopEventQueue();
  IMPackerImpl::CloseObject();
  return result;
}

// What reaches the readers

HRESULT CCoZDLiveDS::Receive(BSTR input, IUnknown* source, IUnknown* frame) {
  if (const auto buffer = Query<IFrameBuffer>(frame)) {
    AVProps props;
    if (SUCCEEDED(buffer->GetAVProps(&props))) {
      AVProps corrected = props;
      // The readers' frames carry the sound of every input mixed, so the packer's frames tell it.
      SetFormatProps(&corrected, nullptr, FormatParts::Video);
      if (std::memcmp(&corrected.video, &props.video, sizeof(props.video)) != 0) {
        buffer->SetAVProps(&corrected);
      }
    }
    FrameTimes times;
    if (SUCCEEDED(buffer->GetTimes(&times))) {
      times.flags |= kLiveFrame;
      buffer->SetTimes(&times);
    }
  }
  return IMPackerImpl::Receive(input, source, frame);
}

HRESULT CCoZDLiveDS::PutPackedFrame(IUnknown* frame) {
  const auto found = Query<IMFrame_I>(frame);
  RETURN_HR_IF_NULL(E_INVALIDARG, found);
  if (const auto buffer = Query<IFrameBuffer>(frame)) {
    AVProps props;
    if (SUCCEEDED(buffer->GetAVProps(&props))) RecordDeliveredFormat(props);
  }
  delivering_ = true;
  return Source_PutFrame(found.Get());
}

// The readers' frames join the sound of every audio input, so theirs is the input's sound. A frame
// without any sound or picture format says that no device gives one any more. The pictures
// themselves are recorded as they arrive, before their conversion.
void CCoZDLiveDS::RecordDeliveredFormat(const AVProps& frame) {
  SetAudioPropsSlot(FormatListType::Input,
                    IsValidAudioProps(frame.audio) ? frame.audio : AudioProps{});
  if (!IsPropsValid(frame.video, Validity::Complete)) {
    SetVideoPropsSlot(FormatListType::Input, {});
  }
}

// Graph events

HRESULT CCoZDLiveDS::OnDeviceListEvent(int32_t code, int32_t parameter1, int32_t parameter2) {
  OnGraphEvent(code, parameter1, parameter2);
  return S_OK;
}

void CCoZDLiveDS::OnGraphEvent(long code, LONG_PTR, LONG_PTR param2) {
  if (code != EC_DEVICE_LOST) return;
  if (param2 == 0) {
    StopGraph(Waiter::GraphThread);
    return;
  }
  // The close waits for the graph thread, so the reopen goes on a thread of its own, which holds
  // the object until it is done.
  auto reopen = std::make_unique<Reopening>(ComPtr<IUnknown>(Unknown()), this);
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                     reinterpret_cast<const wchar_t*>(ThisModule()), &reopen->module);
  const HANDLE thread = CreateThread(nullptr, 0, Reopen, reopen.get(), 0, nullptr);
  if (!thread) {
    if (reopen->module) FreeLibrary(reopen->module);
    return;
  }
  reopen.release();
  CloseHandle(thread);
}

// The thread may release the source's last reference, so it keeps the module loaded until it is
// out.
DWORD WINAPI CCoZDLiveDS::Reopen(void* context) {
  std::unique_ptr<Reopening> reopen(static_cast<Reopening*>(context));
  const HMODULE module = reopen->module;
  {
    const ComApartment apartment;
    reopen->source->ReopenAfterReturn();
    reopen.reset();
  }
  if (module) FreeLibraryAndExitThread(module, 0);
  return 0;
}

void CCoZDLiveDS::ReopenAfterReturn() {
  std::scoped_lock lock(ObjectLock());
  // A client that closed the source meanwhile does not want it open again.
  if (State() == ObjectState::Closed) return;
  CloseObject();
  StartObject(nullptr);
}

// Properties

HRESULT CCoZDLiveDS::OnPropsChanged(std::wstring_view name, std::wstring_view value) {
  if (name.empty()) {
    std::scoped_lock lock(ObjectLock());
    chain_.CopySettingsToSink();
    return S_OK;
  }
  if (EqualsNoCase(name, kLineIn)) return ChangeLineIn(L"video::line-in", kLineIn, value);
  if (EqualsNoCase(name, kAudioIn)) return ChangeLineIn(L"audio::line-in", kAudioIn, value);
  if (!IsSinkSetting(name)) return S_OK;

  std::scoped_lock lock(ObjectLock());
  IMSinkDS* const sink = chain_.Sink();
  return sink ? SetObjectProps(sink, std::wstring(name).c_str(), std::wstring(value).c_str())
              : S_OK;
}

HRESULT CCoZDLiveDS::ChangeLineIn(std::wstring_view path, std::wstring_view key,
                                  std::wstring_view value) {
  std::scoped_lock lock(ObjectLock());
  const ObjectState was = State();
  StopGraph();
  if (const XMLNodePtr option = SelectFrom(Props(), key, value)) {
    chain_.Configure(path, option.Get());
    PublishPins();
  }
  if (was > ObjectState::Stopped) Start();
  return S_OK;
}

// Inner objects

HRESULT CCoZDLiveDS::GetInnerObject(BSTR name, IUnknown** object) {
  std::scoped_lock lock(ObjectLock());
  const std::wstring_view wanted = TextView(name);
  if (wanted.empty() || EqualsNoCase(wanted, L"graph")) return GiveUnknown(chain_.Graph(), object);
  return GiveUnknown(chain_.FindFilterByName(wanted), object);
}

HRESULT CCoZDLiveDS::GetDeviceObject(DeviceType type, IUnknown** object) {
  std::scoped_lock lock(ObjectLock());
  switch (type) {
    case DeviceType::All: return GiveUnknown(chain_.Graph(), object);
    case DeviceType::Video: return GiveUnknown(chain_.FindFilterByName(L"video"), object);
    case DeviceType::Audio: return GiveUnknown(chain_.FindFilterByName(L"audio"), object);
  }
  return GiveUnknown(nullptr, object);
}

}  // namespace zd
