/*
 * Keeps a device list and a configuration tree in step with the devices selected. New
 * configuration text is parsed into a temporary node first, then either one path is selected and
 * stored, or the whole tree is replaced and applied level by level. SelectDevice does the actual
 * choice; the name of the chosen device is then marked in the device list.
 */
#include "framework/device_list_impl.h"

#include "platform/com/bstr.h"
#include "proptree/copy.h"
#include "proptree/selection.h"
#include "proptree/text_match.h"
#include "proptree/xml_reader.h"
#include "proptree/xml_writer.h"

namespace zd {
namespace {

std::wstring NameOf(const XMLNodePtr& entry) {
  return entry ? entry->FindText(kDeviceName).value_or(L"") : L"";
}

// A client's configuration may hold text between its elements.
std::vector<XMLNodePtr> NamedChildren(const XMLNodeImpl& node) {
  std::vector<XMLNodePtr> children = node.Children();
  std::erase_if(children, [](const XMLNodePtr& child) { return child->GetName().empty(); });
  return children;
}

void MarkSelected(const XMLNodePtr& list, const XMLNodeImpl& config) {
  const auto name = config.FindText(kDeviceName);
  if (list && name) list->Set(kDeviceName, *name);
}

}  // namespace

HRESULT IMDevice_I_Impl::GetDeviceListXml(BSTR* devices, BSTR* config) try {
  // Both texts are made before either output is written to, so a failure to make one leaves the
  // caller's pointers as they were and leaks no string.
  Bstr devicesXml = devices ? Bstr(SaveXML(*devices_)) : Bstr();
  if (config) *config = Bstr(SaveXML(*config_)).Detach();
  if (devices) *devices = devicesXml.Detach();
  return S_OK;
}
CATCH_RETURN()

HRESULT IMDevice_I_Impl::GetDeviceListFormat(VideoProps* video, AudioProps* audio) {
  if (video) formats_.GetVideoFormat(FormatListType::Effective, video, nullptr, nullptr);
  if (audio) formats_.GetAudioFormat(FormatListType::Effective, audio, nullptr, nullptr);
  return S_OK;
}

HRESULT IMDevice_I_Impl::SetDeviceListConfig(BSTR path, BSTR configXml, BSTR* entryXml) try {
  std::scoped_lock lock(objectLock_);
  if (!TextView(path).empty()) return ConfigurePath(path, TextView(configXml), entryXml);
  if (!TextView(configXml).empty()) return ConfigureAll(configXml);

  // Without path and text the call is a reset: the object is closed before its configuration is
  // emptied.
  CloseObject();
  config_->Clear();
  return S_OK;
}
CATCH_RETURN()

HRESULT IMDevice_I_Impl::ConfigurePath(std::wstring_view path, std::wstring_view xml,
                                       BSTR* entryXml) {
  const XMLNodePtr wanted = CreateNode(L"temp");
  RETURN_HR_IF(E_INVALIDARG, FAILED(ParseXML(*wanted, xml)));

  const std::wstring name = NameOf(wanted);
  // A missing name and a missing node both read as empty text. So text without a name, for a path
  // not yet stored, counts as unchanged: its attributes are stored, but no device is selected.
  const bool unchanged = EqualsInUserLocale(name, NameOf(config_->GetNode(path)));
  // Selected before anything is stored, so a refused device leaves the old configuration in place.
  if (!unchanged) RETURN_IF_FAILED(SelectDevice(path, *wanted, entryXml));

  const XMLNodePtr stored = config_->EnsureNode(path);
  RETURN_HR_IF_NULL(E_INVALIDARG, stored);
  MergeAttributes(*wanted, *stored, MergeMode::ClearFirst);

  if (unchanged) {
    // SelectDevice was not called, so the entry's text is taken from the list. If no entry
    // matches, the output is left untouched.
    const XMLNodePtr list = entryXml ? FindList(path) : nullptr;
    const XMLNodePtr entry = list ? FindChildByAttribute(*list, kDeviceName, name).node : nullptr;
    if (entry) SetOptionalOut(entryXml, SaveXML(*entry));
    return S_FALSE;
  }

  if (const XMLNodePtr list = FindList(path)) list->Set(kDeviceName, name);
  if (const auto receiver = Receiver()) SetObjectReceiver(receiver.Get(), FALSE);
  return S_OK;
}

HRESULT IMDevice_I_Impl::ConfigureAll(std::wstring_view xml) {
  const XMLNodePtr wanted = CreateNode(L"config");
  RETURN_IF_FAILED(ParseXML(*wanted, xml));
  // Reached only with text that parsed. The name is set afterwards, so the root is called "config"
  // whatever the client's root element was.
  CopyNode(*wanted, *config_);
  config_->SetName(L"config");
  SelectDeviceByName();
  return S_OK;
}

HRESULT IMDevice_I_Impl::SelectDeviceByName(std::wstring_view path, StoredLevels levels) {
  std::scoped_lock lock(objectLock_);
  if (!path.empty()) return ApplyStored(path, levels);
  // The results are ignored, so one device that cannot be selected does not keep the other entries
  // from being applied.
  for (const XMLNodePtr& entry : NamedChildren(*config_)) ApplyStored(entry->GetName(), levels);
  return S_OK;
}

HRESULT IMDevice_I_Impl::ApplyStored(std::wstring_view path, StoredLevels levels) {
  XMLNodePtr entry = config_->GetNode(path);
  // A path with no stored entry is selected with an empty node, which is not added to the
  // configuration.
  if (!entry) entry = CreateNode(path);
  RETURN_IF_FAILED(SelectDevice(path, *entry, nullptr));
  MarkSelected(devices_->GetNode(path), *entry);
  if (levels == StoredLevels::DeviceOnly) return S_OK;

  for (const XMLNodePtr& level : NamedChildren(*entry)) {
    // A level "b" stored below path "a" is selected as "a::b". This comes after the parent's own
    // selection, whose failure returns early; a level that fails is just left unmarked.
    const std::wstring below = std::wstring(path) + L"::" + level->GetName();
    if (SUCCEEDED(SelectDevice(below, *level, nullptr))) MarkSelected(FindList(below), *level);
  }
  return S_OK;
}

XMLNodePtr IMDevice_I_Impl::FindList(std::wstring_view path) const {
  return FindNodeByAttributePath(*devices_, path, kDeviceName);
}

}  // namespace zd
