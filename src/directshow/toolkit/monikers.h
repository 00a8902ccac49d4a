// The system's device enumerator. A device is known by the display name of its moniker.
#pragma once

#include "foundation/media_type.h"
#include "platform/com/com_ptr.h"

#include <optional>
#include <string>
#include <vector>

namespace zd {

struct DeviceEntry {
  std::wstring name;
  std::wstring moniker;
};

// The devices of a category under their friendly names, which need not be unique.
HRESULT GetAllFilters(REFGUID category, std::vector<DeviceEntry>& devices);

HRESULT MonikerFromDisplayName(const std::wstring& displayName, ComPtr<IMoniker>& moniker);

// Opens the device.
HRESULT GetFilter(const std::wstring& displayName, ComPtr<IBaseFilter>& filter);

// Nothing when the device has no text of that name.
std::optional<std::wstring> ReadDeviceText(IMoniker* moniker, const wchar_t* name);

inline std::optional<std::wstring> GetFriendlyName(IMoniker* moniker) {
  return ReadDeviceText(moniker, L"FriendlyName");
}

}  // namespace zd
