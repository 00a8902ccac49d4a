// The device lists, the selection of a stream's device and the input lines of its crossbar.
#include "directshow/source/device_lists.h"
#include "directshow/source/live_ds.h"
#include "directshow/toolkit/crossbar.h"
#include "foundation/text.h"
#include "interfaces/results.h"
#include "platform/com/out.h"
#include "proptree/attribute_text.h"
#include "proptree/copy.h"
#include "proptree/descriptions.h"
#include "proptree/option_list.h"
#include "proptree/selection.h"
#include "proptree/xml_writer.h"

#include <olectl.h>

#include <algorithm>

namespace zd {
namespace {

constexpr std::wstring_view kVideo = L"video";
constexpr std::wstring_view kAudio = L"audio";
constexpr std::wstring_view kAll = L"all";
constexpr Setting<bool> kUpdateOnCount{L"device.update_count", false};
constexpr std::wstring_view kMoniker = L"moniker";

std::optional<std::wstring_view> StreamName(DeviceType type) {
  if (type == DeviceType::Video) return kVideo;
  if (type == DeviceType::Audio) return kAudio;
  return std::nullopt;
}

std::wstring_view PageTarget(DeviceType type) {
  if (type == DeviceType::All) return kAll;
  return StreamName(type).value_or(L"");
}

void DescribeLine(XMLNodeImpl& node, const CrossbarInput& line) {
  node.Set(L"name", line.name);
  node.Set(L"phys-type", static_cast<uint32_t>(line.physicalType));
  // The chain routes the line by its index, since several lines may be of one type.
  node.Set(L"index", static_cast<int32_t>(line.index));
}

// The choices of a key for the crossbar in front of the filter; none without a crossbar, and none
// without a filter. S_FALSE when the filter has no lines.
HRESULT UpdateLineInProperty(std::wstring_view key, IBaseFilter* filter, XMLNodeImpl& root) {
  DescribeOptionList(root, key, {}, OptionSet::Fixed);
  const std::vector<CrossbarInput> lines =
      filter ? ListCrossbarInputs(filter) : std::vector<CrossbarInput>{};
  if (lines.empty()) root.RemoveAttribute(key);
  RETURN_HR_IF_NULL(E_POINTER, filter);
  RETURN_HR_IF(S_FALSE, lines.empty());

  std::vector<Option> options;
  for (const CrossbarInput& line : lines) options.push_back({line.name, L""});
  const OptionList list = DescribeOptionList(root, key, options, OptionSet::Fixed);
  if (list.entry) list.entry->SetText(L"Input line selector");
  for (size_t i = 0; i < list.options.size(); ++i) DescribeLine(*list.options[i], lines[i]);
  root.Set(key, lines.front().name);
  return S_OK;
}

HRESULT AddLineInList(IPin* pin, XMLNodeImpl& node) {
  PIN_INFO info{};
  if (!pin || FAILED(pin->QueryPinInfo(&info)) || !info.pFilter) return E_UNEXPECTED;
  const ComPtr<IBaseFilter> filter = ComPtr<IBaseFilter>::Adopt(info.pFilter);
  const XMLNodePtr list = node.EnsureNode(L"line-in");
  for (const CrossbarInput& line : ListCrossbarInputs(filter.Get())) {
    DescribeLine(*list->CreateChild(L"line-in"), line);
  }
  return S_OK;
}

HRESULT ShowPages(IUnknown* object, std::wstring_view caption) {
  const auto specify = Query<ISpecifyPropertyPages>(object);
  RETURN_HR_IF_NULL(E_NOINTERFACE, specify);
  CAUUID pages{};
  RETURN_IF_FAILED(specify->GetPages(&pages));
  const auto freePages = OnScopeExit([&] { CoTaskMemFree(pages.pElems); });
  RETURN_HR_IF(S_FALSE, pages.cElems == 0);
  std::wstring title(caption);
  IUnknown* objects[] = {object};
  return OleCreatePropertyFrame(GetActiveWindow(), 0, 0, title.c_str(), 1, objects, pages.cElems,
                                pages.pElems, LOCALE_USER_DEFAULT, 0, nullptr);
}

}  // namespace

HRESULT CCoZDLiveDS::UpdateDeviceList() {
  return zd::UpdateDeviceList(DeviceList(), Configuration(), DeviceListSettings::Read(Props()));
}

HRESULT CCoZDLiveDS::GetDeviceCount(DeviceType type, int32_t* count) try {
  RETURN_HR_IF_NULL(E_POINTER, count);
  *count = 0;
  const auto stream = StreamName(type);
  if (!stream || !DeviceList().GetNode(*stream) || Props().Get(kUpdateOnCount)) {
    std::scoped_lock lock(ObjectLock());
    RETURN_IF_FAILED(UpdateDeviceList());
  }
  const XMLNodePtr list = stream ? DeviceList().GetNode(*stream) : nullptr;
  RETURN_HR_IF_NULL(E_INVALIDARG, list);
  *count = static_cast<int32_t>(list->GetChildCount());
  return S_OK;
}
CATCH_RETURN()

HRESULT CCoZDLiveDS::GetDeviceAt(DeviceType type, int32_t index, BSTR* name, int32_t* busy) try {
  SetOptional(busy, kDeviceFree);
  const auto stream = StreamName(type);
  const XMLNodePtr list = stream ? DeviceList().GetNode(*stream) : nullptr;
  RETURN_HR_IF_NULL(E_INVALIDARG, list);
  const XMLNodePtr entry = index >= 0 ? list->GetChildAt(index) : nullptr;
  RETURN_HR_IF_NULL(kErrorInvalidIndex, entry);
  const std::wstring entryName = entry->Get(kDeviceName, L"");
  if (!entryName.empty()) SetOptionalOut(name, entryName);
  return S_OK;
}
CATCH_RETURN()

HRESULT CCoZDLiveDS::SetDevice(DeviceType type, int32_t index, BSTR props) try {
  const auto stream = StreamName(type);
  const XMLNodePtr list = stream ? DeviceList().GetNode(*stream) : nullptr;
  RETURN_HR_IF_NULL(E_INVALIDARG, list);
  SetAttributesText(Props(), TextView(props));

  std::scoped_lock lock(ObjectLock());
  if (index < 0) return DeselectStream(*stream, *list);

  const XMLNodePtr entry = list->GetChildAt(index);
  RETURN_HR_IF_NULL(kErrorInvalidIndex, entry);
  const XMLNodePtr chosen = Configuration().EnsureNode(*stream);
  RETURN_HR_IF(S_FALSE, entry->Get(kDeviceName, L"") == chosen->Get(kDeviceName, L"") &&
                            chosen->HasAttribute(kDeviceName));
  RETURN_IF_FAILED(SelectDevice(*stream, *entry, nullptr));
  RememberSelection(*stream, *list, *entry);
  return S_OK;
}
CATCH_RETURN()

HRESULT CCoZDLiveDS::DeselectStream(std::wstring_view stream, XMLNodeImpl& list) {
  const XMLNodePtr none = CreateNode(stream);
  RETURN_IF_FAILED(SelectDevice(stream, *none, nullptr));
  list.RemoveAttribute(kDeviceName);
  // Or the device would come back at the next open.
  Configuration().RemoveNode(stream);
  return S_OK;
}

// The entry's attributes replace those of the former device, so that no moniker of it stays. The
// settings below them ("format" and the like) are the stream's, and every open applies them again.
void CCoZDLiveDS::RememberSelection(std::wstring_view stream, XMLNodeImpl& list,
                                    const XMLNodeImpl& entry) {
  const XMLNodePtr chosen = Configuration().EnsureNode(stream);
  MergeAttributes(entry, *chosen, MergeMode::ClearFirst);
  list.Set(kDeviceName, entry.Get(kDeviceName, L""));
}

HRESULT CCoZDLiveDS::GetDevice(DeviceType type, int32_t* index, BSTR* name) try {
  SetOptional(index, -1);
  const auto stream = StreamName(type);
  const XMLNodePtr list = stream ? DeviceList().GetNode(*stream) : nullptr;
  RETURN_HR_IF_NULL(E_INVALIDARG, list);
  const std::wstring selected = list->Get(kDeviceName, L"");
  const FoundChild found =
      selected.empty() ? FoundChild{} : FindChildByAttribute(*list, kDeviceName, selected);
  SetOptional(index, found.index);
  RETURN_HR_IF(kErrorEmpty, !found.node);
  SetOptionalOut(name, selected);
  return S_OK;
}
CATCH_RETURN()

HRESULT CCoZDLiveDS::SetDeviceConfig(BSTR config, BSTR props) try {
  std::scoped_lock lock(ObjectLock());
  if (!TextView(config).empty()) {
    const XMLNodePtr wanted = CreateNode(L"config");
    SetAttributesText(*wanted, TextView(config));
    for (const std::wstring_view stream : {kVideo, kAudio}) {
      const std::wstring name = wanted->Get(stream, L"");
      if (name.empty()) continue;
      const XMLNodePtr list = DeviceList().GetNode(stream);
      RETURN_HR_IF_NULL(E_INVALIDARG, list);
      const XMLNodePtr entry =
          FindChildByAttribute(*list, kDeviceName, name, LetterCase::Matters).node;
      if (!entry) continue;
      RETURN_IF_FAILED(SelectDevice(stream, *entry, nullptr));
      RememberSelection(stream, *list, *entry);
    }
  }
  if (!TextView(props).empty()) SetAttributesText(Props(), TextView(props));
  // An unopened source has no graph yet to start.
  RETURN_IF_FAILED(State() == ObjectState::Closed ? StartObject(nullptr) : StartOnRead());
  return S_OK;
}
CATCH_RETURN()

HRESULT CCoZDLiveDS::SelectDevice(std::wstring_view path, XMLNodeImpl& config, BSTR* entryXml) {
  std::scoped_lock lock(ObjectLock());
  const ObjectState was = State();
  StopGraph();

  // The device that the chain keeps as it is keeps its line as well.
  const bool unchanged = chain_.HasDevice(path, config);
  // A setting that the device refuses, or whose stream has no device, leaves the source as it was,
  // and only its caller hears of it: each open, which applies the stored settings again, passes it
  // over.
  HRESULT refused = S_OK;
  const HRESULT configured = chain_.Configure(path, &config, &refused);
  // A chain that failed is built anew at the next open.
  if (FAILED(configured)) {
    CloseChain();
    SetState(ObjectState::Closed);
    return configured;
  }
  PublishPins();

  const auto selector = std::ranges::find_if(
      kLineSelectors, [&](const LineSelector& line) { return EqualsNoCase(path, line.stream); });
  if (selector != std::end(kLineSelectors) && !unchanged) UpdateLineIn(*selector, config);
  // So is one that lost its sink with its last pin, once the line has followed the selection.
  if (was != ObjectState::Closed && !chain_.Sink()) {
    CloseChain();
    SetState(ObjectState::Closed);
    return S_OK;
  }

  if (entryXml && chain_.FindFilterByName(path)) {
    // The entry as the device has it: the lines come from its crossbar, not from the caller.
    const XMLNodePtr node = CreateNode(path);
    if (const std::wstring value = config.GetText(); !value.empty()) node->SetText(value);
    MergeAttributes(config, *node, MergeMode::Overwrite);
    AddLineInList(chain_.FindOutputPin(path), *node);
    *entryXml = Bstr(SaveXML(*node)).Detach();
  }
  if (was > ObjectState::Stopped) Start();
  return refused;
}

// A device that is built again (an open, or its return after it was lost) keeps the line that the
// client chose for it, and its crossbar is routed to that line again. Any other device starts at
// its first line.
void CCoZDLiveDS::UpdateLineIn(const LineSelector& selector, const XMLNodeImpl& device) {
  const auto slot = static_cast<size_t>(&selector - std::begin(kLineSelectors));
  const std::wstring moniker = device.Get(kMoniker, L"");
  const bool sameDevice = !moniker.empty() && lineDevices_[slot] == moniker;
  const std::optional<std::wstring> chosen =
      sameDevice ? Props().FindText(selector.key) : std::nullopt;

  const bool listed =
      UpdateLineInProperty(selector.key, chain_.FindFilterByName(selector.stream), Props()) == S_OK;
  lineDevices_[slot] = listed ? moniker : L"";
  if (!listed || !chosen) return;
  const XMLNodePtr line = SelectFrom(Props(), selector.key, *chosen);
  if (!line) return;
  Props().Set(selector.key, *chosen);
  chain_.Configure(std::wstring(selector.stream) + L"::line-in", line.Get());
}

void CCoZDLiveDS::PublishPins() {
  ComPtr<IPin> video(chain_.FindOutputPin(kVideo));
  ComPtr<IPin> audio(chain_.FindOutputPin(kAudio));
  std::scoped_lock lock(pinsLock_);
  videoPin_ = std::move(video);
  audioPin_ = std::move(audio);
}

ComPtr<IPin> CCoZDLiveDS::CapturePin(std::wstring_view name) const {
  std::scoped_lock lock(pinsLock_);
  return EqualsNoCase(name, kVideo) ? videoPin_ : audioPin_;
}

// Property pages

HRESULT CCoZDLiveDS::ShowDeviceProperties(DeviceType type, BSTR page, void* reserved) {
  return ShowPropertyPages(Bstr(PageTarget(type)).Get(), page, reserved);
}

HRESULT CCoZDLiveDS::ShowPropertyPages(BSTR path, BSTR page, void*) try {
  std::scoped_lock lock(ObjectLock());
  const std::wstring_view name = TextView(path);
  IPin* pin = chain_.FindOutputPin(name);
  if (!pin) {
    SelectDeviceByName(name);
    pin = chain_.FindOutputPin(name);
  }
  RETURN_HR_IF_NULL(VFW_E_WRONG_STATE, pin);

  const std::wstring_view wanted = TextView(page);
  if (!wanted.empty() && !ContainsNoCase(wanted, L"device")) {
    if (!ContainsNoCase(wanted, L"stream")) return S_OK;
    const HRESULT shown = ShowPages(pin, L"Stream Properties");
    return FAILED(shown) || shown == S_FALSE ? shown : S_OK;
  }
  PIN_INFO info{};
  if (FAILED(pin->QueryPinInfo(&info)) || !info.pFilter) return E_NOINTERFACE;
  const ComPtr<IBaseFilter> filter = ComPtr<IBaseFilter>::Adopt(info.pFilter);
  std::wstring caption = FilterName(filter.Get());
  if (caption.empty()) caption = L"Device Properties";
  const HRESULT shown = ShowPages(filter.Get(), caption);
  return FAILED(shown) || shown == S_FALSE ? shown : S_OK;
}
CATCH_RETURN()

}  // namespace zd
