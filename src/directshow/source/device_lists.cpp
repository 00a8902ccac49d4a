#include "directshow/source/device_lists.h"

#include "directshow/toolkit/device_names.h"
#include "foundation/text.h"
#include "foundation/value_text.h"
#include "platform/decklink/device_path.h"
#include "proptree/copy.h"

namespace zd {
namespace {

constexpr std::wstring_view kEntry = L"device";
constexpr std::wstring_view kDvInMoniker = L"&dv";

void AddEntry(XMLNodeImpl& list, std::wstring_view name, std::wstring_view moniker = {}) {
  const XMLNodePtr entry = list.CreateChild(kEntry);
  entry->Set(L"name", name);
  if (!moniker.empty()) entry->Set(L"moniker", moniker);
}

// S_FALSE when the category had devices.
HRESULT AddDevices(REFGUID category, XMLNodeImpl& list, bool showHidden) {
  std::vector<DeviceEntry> devices;
  RETURN_IF_FAILED(EnumCategoryDevices(category, devices));
  for (const DeviceEntry& device : devices) {
    if (showHidden || !IsHiddenDevice(device.moniker)) AddEntry(list, device.name, device.moniker);
  }
  return devices.empty() ? S_OK : S_FALSE;
}

void DropDeckLinkDevices(XMLNodeImpl& list) {
  for (const XMLNodePtr& entry : list.Children()) {
    if (decklink::IsDecklinkDevicePath(entry->Get(L"moniker", L"")) >= 0) list.RemoveChild(*entry);
  }
}

void MakeDefault(const XMLNodeImpl& list, std::wstring_view stream, XMLNodeImpl& config) {
  const XMLNodePtr first = list.GetChildAt(0);
  const XMLNodePtr chosen = config.EnsureNode(stream);
  if (first && chosen) CopyNode(*first, *chosen);
}

}  // namespace

DeviceListSettings DeviceListSettings::Read(const XMLNodeImpl& props) {
  return {.showHiddenVideo = TextToBool(props.Get(kShowHiddenVideo.key, kShowHiddenVideo.fallback)),
          .showHiddenAudio = TextToBool(props.Get(kShowHiddenAudio.key, kShowHiddenAudio.fallback)),
          .showDeckLink = props.Get(kShowDeckLink),
          .initDefault = props.Get(kInitDefault)};
}

HRESULT UpdateDeviceList(XMLNodeImpl& list, XMLNodeImpl& config,
                         const DeviceListSettings& settings) {
  list.RemoveAllChildren();
  const XMLNodePtr video = list.EnsureNode(L"video");
  RETURN_HR_IF_NULL(E_OUTOFMEMORY, video);
  RETURN_IF_FAILED(AddDevices(CLSID_VideoInputDeviceCategory, *video, settings.showHiddenVideo));
  if (!settings.showDeckLink) DropDeckLinkDevices(*video);
  AddEntry(*video, kNoDevice);

  const XMLNodePtr audio = list.EnsureNode(L"audio");
  RETURN_HR_IF_NULL(E_OUTOFMEMORY, audio);
  // A DV camcorder brings its sound in the same stream, so that is the likely choice.
  const XMLNodePtr firstVideo = video->GetChildAt(0);
  const bool soundOfVideoFirst =
      firstVideo && ContainsNoCase(firstVideo->Get(L"moniker", L""), kDvInMoniker);
  if (soundOfVideoFirst) AddEntry(*audio, kSoundOfVideo);
  RETURN_IF_FAILED(AddDevices(CLSID_AudioInputDeviceCategory, *audio, settings.showHiddenAudio));
  if (!soundOfVideoFirst) AddEntry(*audio, kSoundOfVideo);
  AddEntry(*audio, kNoDevice);

  if (settings.initDefault) {
    MakeDefault(*video, L"video", config);
    MakeDefault(*audio, L"audio", config);
  }
  return S_OK;
}

}  // namespace zd
