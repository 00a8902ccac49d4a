#include "directshow/toolkit/monikers.h"

#include "directshow/toolkit/connections.h"
#include "platform/com/handle.h"
#include "platform/com/variant.h"

#include <atomic>

namespace zd {
namespace {

HRESULT CategoryMonikers(REFGUID category, std::vector<ComPtr<IMoniker>>& monikers) {
  ComPtr<ICreateDevEnum> system;
  RETURN_IF_FAILED(CoCreate(CLSID_SystemDeviceEnum, system));
  ComPtr<IEnumMoniker> enumerator;
  RETURN_IF_FAILED(system->CreateClassEnumerator(category, enumerator.Put(), 0));
  RETURN_HR_IF_NULL(S_OK, enumerator);  // The category is empty.

  RETURN_IF_FAILED(enumerator->Reset());
  for (;;) {
    ComPtr<IMoniker> moniker;
    const HRESULT result = enumerator->Next(1, moniker.Put(), nullptr);
    RETURN_IF_FAILED(result);
    RETURN_HR_IF(S_OK, result != S_OK);
    monikers.push_back(moniker);
  }
}

// The system only knows some monikers after their category has been enumerated once.
void WarmUpEnumerator() {
  static std::atomic<bool> done = false;
  if (done.exchange(true)) return;
  std::vector<ComPtr<IMoniker>> ignored;
  CategoryMonikers(CLSID_VideoCompressorCategory, ignored);
  CategoryMonikers(CLSID_AudioCompressorCategory, ignored);
}

std::wstring DisplayName(IMoniker& moniker) {
  wchar_t* text = nullptr;
  if (FAILED(moniker.GetDisplayName(nullptr, nullptr, &text))) return {};
  return std::wstring(TextView(CoTaskMemPtr<wchar_t>(text).get()));
}

}  // namespace

HRESULT GetAllFilters(REFGUID category, std::vector<DeviceEntry>& devices) {
  WarmUpEnumerator();
  std::vector<ComPtr<IMoniker>> monikers;
  RETURN_IF_FAILED(CategoryMonikers(category, monikers));
  for (const auto& moniker : monikers) {
    const auto name = GetFriendlyName(moniker.Get());
    const std::wstring displayName = DisplayName(*moniker);
    if (name && !displayName.empty()) devices.push_back({*name, displayName});
  }
  return S_OK;
}

HRESULT MonikerFromDisplayName(const std::wstring& displayName, ComPtr<IMoniker>& moniker) {
  WarmUpEnumerator();
  ComPtr<IBindCtx> context;
  RETURN_IF_FAILED(CreateBindCtx(0, context.Put()));
  ULONG eaten = 0;
  RETURN_IF_FAILED(
      Definite(MkParseDisplayName(context.Get(), displayName.c_str(), &eaten, moniker.Put())));
  return eaten == displayName.size() ? S_OK : E_FAIL;
}

HRESULT GetFilter(const std::wstring& displayName, ComPtr<IBaseFilter>& filter) {
  ComPtr<IMoniker> moniker;
  RETURN_IF_FAILED(MonikerFromDisplayName(displayName, moniker));
  return Definite(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.PutVoid()));
}

std::optional<std::wstring> ReadDeviceText(IMoniker* moniker, const wchar_t* name) {
  ComPtr<IPropertyBag> bag;
  Variant value;
  const bool found =
      moniker &&
      moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.PutVoid()) == S_OK &&
      bag->Read(name, value.Put(), nullptr) == S_OK && value.vt == VT_BSTR;
  return found ? std::optional<std::wstring>(value.Text()) : std::nullopt;
}

}  // namespace zd
