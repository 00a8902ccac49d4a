/*
 * Offers a list of capture objects as selectable video devices, with a choice between the video
 * device's audio and none. SelectVideo moves the selection from one capture object to another, and
 * SetDeviceConfig is the step that starts the selected one. The two call each other, and
 * CloseDevice is called from within a selection, so objectLock_ must be recursive.
 */
#include "bmdstreaming/capture_list.h"

#include "interfaces/results.h"
#include "platform/com/bstr.h"
#include "platform/com/out.h"
#include "proptree/attribute_text.h"
#include "proptree/xml_writer.h"

#include <algorithm>
#include <array>

namespace zd::streaming {
namespace {

// The attributes of a configuration.
constexpr TextSetting kVideoDevice{L"video", L""};
constexpr Setting<bool> kAudioEnabled{L"audio_enabled", true};
// How a capture object hears of the audio choice.
constexpr std::wstring_view kAudioEnabledNotice = L"_audio_enabled_";

// The order has to agree with the two index constants below, since GetDevice looks the name up by
// them.
constexpr std::array<std::wstring_view, 2> kAudioChoices = {kAudioFromVideo, kNoAudio};
constexpr int32_t kFromVideoIndex = 0;
constexpr int32_t kNoAudioIndex = 1;

// Uses the same two attributes that SetDeviceConfig reads.
std::wstring DescribeChoice(std::wstring_view video, bool audioEnabled) {
  const XMLNodePtr node = CreateNode(L"device");
  node->Set(kVideoDevice, video);
  node->Set(kAudioEnabled, audioEnabled);
  return SaveXML(*node);
}

}  // namespace

void IZDDeviceImpl_Capture::SetCaptures(CaptureList captures) {
  captures_ = std::move(captures);
  // Selects the first capture object that can be prepared. If none can, there is no current device
  // and later calls have to cope with that.
  for (int32_t index = 0; IsListed(index); ++index) {
    if (SUCCEEDED(SetDevice(DeviceType::Video, index, nullptr))) return;
  }
}

void IZDDeviceImpl_Capture::FinalRelease() {
  for (const auto& capture : captures_) capture->Shutdown();
}

// Returns -1 for an unknown name. Of two capture objects with the same name, the first is found.
int32_t IZDDeviceImpl_Capture::IndexOf(std::wstring_view name) const {
  const auto found = std::ranges::find_if(
      captures_, [&](const auto& capture) { return capture->GetName() == name; });
  return found == captures_.end() ? -1 : static_cast<int32_t>(found - captures_.begin());
}

HRESULT IZDDeviceImpl_Capture::GetDeviceCount(DeviceType type, int32_t* count) {
  RETURN_HR_IF_NULL(E_POINTER, count);
  *count = 0;
  // A type other than video or audio keeps the count of 0.
  if (type == DeviceType::Video) *count = static_cast<int32_t>(captures_.size());
  if (type == DeviceType::Audio) *count = kAudioChoices.size();
  return S_OK;
}

HRESULT IZDDeviceImpl_Capture::GetDeviceAt(DeviceType type, int32_t index, BSTR* name,
                                           int32_t* busy) try {
  SetOptional(name, nullptr);
  if (type == DeviceType::Audio) {
    RETURN_HR_IF(kErrorInvalidIndex, index >= std::ssize(kAudioChoices));
    if (index >= 0) SetOptionalOut(name, kAudioChoices[index]);
    return S_OK;
  }
  RETURN_HR_IF(E_INVALIDARG, type != DeviceType::Video);
  RETURN_HR_IF(kErrorInvalidIndex, !IsListed(index));

  const auto& capture = captures_[index];
  SetOptionalOut(name, capture->GetName());
  // The current device is reported as kDeviceCurrent, whatever its own IsBusy says.
  SetOptional(busy, capture == Current() ? kDeviceCurrent : capture->IsBusy());
  return S_OK;
}
CATCH_RETURN()

HRESULT IZDDeviceImpl_Capture::SetDevice(DeviceType type, int32_t index, BSTR props) try {
  std::scoped_lock lock(objectLock_);
  if (type == DeviceType::Audio) return SelectAudio(index);
  RETURN_HR_IF(E_INVALIDARG, type != DeviceType::Video);
  return SelectVideo(index, TextView(props));
}
CATCH_RETURN()

HRESULT IZDDeviceImpl_Capture::SelectAudio(int32_t index) {
  audioEnabled_ = index == kFromVideoIndex;
  if (const auto capture = Current()) {
    // The capture object does not see audioEnabled_, so the choice is passed on as a property
    // change.
    capture->OnPropertyChanged(kAudioEnabledNotice, audioEnabled_ ? L"true" : L"false");
  }
  return index < std::ssize(kAudioChoices) ? S_OK : kErrorInvalidIndex;
}

HRESULT IZDDeviceImpl_Capture::SelectVideo(int32_t index, std::wstring_view props) {
  RETURN_HR_IF(kErrorInvalidIndex, !IsListed(index));
  // Applied before the comparison below, so choosing the current device again still updates the
  // properties, although it returns S_FALSE.
  SetAttributesText(Props(), props);

  const auto& chosen = captures_[index];
  const auto former = Current();
  RETURN_HR_IF(S_FALSE, chosen == former);
  RETURN_HR_IF(Win32Result(ERROR_BUSY), chosen->IsBusy());

  // Remembered now, because closing sets the state to Closed and the last line needs to know
  // whether the former device was running.
  const CaptureState formerState = former ? former->GetState() : CaptureState::Closed;
  // CloseDevice acts on the current device, so it has to run before current_ is reassigned.
  if (formerState != CaptureState::Closed) CloseDevice();
  // On failure the former device stays selected but is already closed.
  RETURN_IF_FAILED(chosen->Prepare());
  audioEnabled_ = true;
  current_.Assign(chosen);
  ClearFormatLists();
  // A former device that was capturing or waiting for a signal hands that on: the new one is
  // started. One that was just Prepared leaves the new one prepared. The null config names no
  // video device, so the call does not come back to SelectVideo.
  return formerState > CaptureState::Prepared ? SetDeviceConfig(nullptr, nullptr) : S_OK;
}

HRESULT IZDDeviceImpl_Capture::GetDevice(DeviceType type, int32_t* index, BSTR* name) try {
  SetOptional(name, nullptr);
  const auto capture = Current();
  if (!capture) {
    SetOptional(index, -1);
  } else if (type == DeviceType::Audio) {
    const int32_t choice = audioEnabled_ ? kFromVideoIndex : kNoAudioIndex;
    SetOptional(index, choice);
    SetOptionalOut(name, kAudioChoices[choice]);
  } else if (type == DeviceType::All) {
    SetOptionalOut(name, DescribeChoice(capture->GetName(), audioEnabled_));
  } else {
    // The position is looked up by name, so it is the index of the first entry with that name.
    SetOptional(index, IndexOf(capture->GetName()));
    SetOptionalOut(name, capture->GetName());
  }
  return S_OK;
}
CATCH_RETURN()

HRESULT IZDDeviceImpl_Capture::SetDeviceConfig(BSTR config, BSTR props) try {
  const XMLNodePtr wanted = CreateNode(L"config");
  SetAttributesText(*wanted, TextView(config));

  std::scoped_lock lock(objectLock_);
  // A config without a video name keeps the current device and applies the properties to it.
  if (const std::wstring name = wanted->Get(kVideoDevice); name.empty()) {
    SetAttributesText(Props(), TextView(props));
  } else {
    const int32_t index = IndexOf(name);
    RETURN_HR_IF(E_INVALIDARG, index < 0);
    // S_FALSE for a device that is already selected is no failure, so the start below still
    // happens.
    RETURN_IF_FAILED(SelectVideo(index, TextView(props)));
  }

  const auto capture = Current();
  RETURN_HR_IF_NULL(kErrorEmpty, capture);
  // Set after SelectVideo, which resets the choice to true. A config without the attribute turns
  // audio on, as that is the setting's default.
  audioEnabled_ = wanted->Get(kAudioEnabled);
  // The reason for a failed start is not passed on: the caller gets kErrorEmpty, as it does when
  // no device is selected.
  return SUCCEEDED(capture->Start()) ? S_OK : kErrorEmpty;
}
CATCH_RETURN()

HRESULT IZDDeviceImpl_Capture::CloseDevice() try {
  std::scoped_lock lock(objectLock_);
  const auto capture = Current();
  // The device stays selected, so a later SetDeviceConfig without a name can start it again.
  return capture ? capture->Stop() : S_FALSE;
}
CATCH_RETURN()

}  // namespace zd::streaming
