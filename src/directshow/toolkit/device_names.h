// How devices are named in a list, and which of them are left out.
#pragma once

#include "directshow/toolkit/monikers.h"

#include <span>

namespace zd {

// Maker and model as far as the device tells them. S_FALSE, and "Unknown", when it tells nothing.
HRESULT GetDeviceDescription(const std::wstring& displayName, std::wstring& description);

struct DeviceListOptions {
  // Names devices by their descriptions, and puts DeckLink cards first, in card order.
  bool deckLinkFirst = false;
  // When not empty, only devices with one of these friendly names are listed.
  std::span<const std::wstring_view> only;
};

// Appends the devices of a category under names that are unique in the list.
HRESULT EnumCategoryDevices(REFGUID category, std::vector<DeviceEntry>& list,
                            const DeviceListOptions& options = {});

// Whether the device is one of the virtual ones that are only listed on request.
bool IsHiddenDevice(const std::wstring& displayName);

}  // namespace zd
