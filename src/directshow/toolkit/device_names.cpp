#include "directshow/toolkit/device_names.h"

#include "framework/unique_name.h"
#include "platform/com/bstr.h"
#include "platform/com/handle.h"
#include "platform/decklink/device_path.h"

#include <map>

namespace zd {
namespace {

constexpr wchar_t kUnknown[] = L"Unknown";

constexpr std::wstring_view kHiddenInMoniker[] = {
    L"{1CDE103E-926F-4D40-916D-193384E38535}",
    L"{1CDE103D-926F-4D40-916D-193384E38535}",
    L"{7CD501C4-58AF-4B8D-A257-23309EAC691F}",
};

constexpr std::wstring_view kHiddenClasses[] = {
    L"{5902F643-CCFF-4EE5-8440-82D903492749}", L"{1CDE103D-926F-4D40-916D-193384E38535}",
    L"{1CDE103E-926F-4D40-916D-193384E38535}", L"{1CDE103C-926F-4D40-916D-193384E38535}",
    L"{F717FE94-089F-46E1-A1D0-5E903BBFD30E}", L"{F717FE95-089F-46E1-A1D0-5E903BBFD30E}",
    L"{7CE8375E-E9A3-4DDB-90E4-144CB735B32C}", L"{1598B523-3922-4B15-AE19-619D86DFA357}",
    L"{AAA22F7E-5AA0-49D9-8C8D-B52B1AA92EB7}",
};

bool IsListedNoCase(std::span<const std::wstring_view> list, std::wstring_view text) {
  return std::ranges::any_of(list, [&](auto listed) { return EqualsNoCase(listed, text); });
}

// Empty when the filter has nothing to say.
HRESULT ReadVendorInfo(const std::wstring& displayName, std::wstring& vendor) {
  ComPtr<IBaseFilter> filter;
  RETURN_IF_FAILED(GetFilter(displayName, filter));
  wchar_t* text = nullptr;
  if (SUCCEEDED(filter->QueryVendorInfo(&text)))
    vendor = TextView(CoTaskMemPtr<wchar_t>(text).get());
  if (EqualsNoCase(vendor, kUnknown)) vendor.clear();
  return S_OK;
}

std::wstring DescriptionFromProperties(IMoniker* moniker) {
  std::wstring description;
  for (const wchar_t* name : {L"VendorText", L"UnitModelText", L"ModelText"}) {
    const std::wstring part = ReadDeviceText(moniker, name).value_or(L"");
    if (!description.empty() && !part.empty()) description += L' ';
    description += part;
  }
  if (description.empty()) description = ReadDeviceText(moniker, L"Description").value_or(L"");
  return description.empty() ? GetFriendlyName(moniker).value_or(L"") : description;
}

void AppendByDescription(std::span<const DeviceEntry> devices, std::vector<DeviceEntry>& list) {
  auto cardPosition = static_cast<ptrdiff_t>(list.size());
  std::map<int, DeviceEntry> cards;
  for (DeviceEntry device : devices) {
    if (FAILED(GetDeviceDescription(device.moniker, device.name))) continue;
    if (const int card = decklink::DSDeckLinkIndexFromName(device.moniker); card >= 0) {
      cards[card] = device;
    } else {
      list.push_back({UniqueName(device.name, NamesOf(list)), device.moniker});
    }
  }
  for (const auto& [number, card] : cards) {
    list.insert(list.begin() + cardPosition++,
                {UniqueName(card.name, NamesOf(list), {.first = 1}), card.moniker});
  }
}

}  // namespace

HRESULT GetDeviceDescription(const std::wstring& displayName, std::wstring& description) {
  description.clear();
  if (decklink::DSDeckLinkIndexFromName(displayName) >= 0) {
    RETURN_IF_FAILED(ReadVendorInfo(displayName, description));
  }
  if (description.empty()) {
    ComPtr<IMoniker> moniker;
    RETURN_IF_FAILED(MonikerFromDisplayName(displayName, moniker));
    description = DescriptionFromProperties(moniker.Get());
  }
  RETURN_HR_IF(S_OK, !description.empty());
  description = kUnknown;
  return S_FALSE;
}

HRESULT EnumCategoryDevices(REFGUID category, std::vector<DeviceEntry>& list,
                            const DeviceListOptions& options) {
  std::vector<DeviceEntry> devices;
  RETURN_IF_FAILED(GetAllFilters(category, devices));
  std::erase_if(devices, [&](const DeviceEntry& device) {
    return !options.only.empty() && !IsListedNoCase(options.only, device.name);
  });
  if (options.deckLinkFirst) {
    AppendByDescription(devices, list);
    return S_OK;
  }
  for (const DeviceEntry& device : devices) {
    list.push_back({UniqueName(device.name, NamesOf(list)), device.moniker});
  }
  return S_OK;
}

bool IsHiddenDevice(const std::wstring& displayName) {
  const auto inMoniker = [&](auto id) { return ContainsNoCase(displayName, id); };
  if (std::ranges::any_of(kHiddenInMoniker, inMoniker)) return true;
  ComPtr<IMoniker> moniker;
  return SUCCEEDED(MonikerFromDisplayName(displayName, moniker)) &&
         IsListedNoCase(kHiddenClasses, ReadDeviceText(moniker.Get(), L"CLSID").value_or(L""));
}

}  // namespace zd
