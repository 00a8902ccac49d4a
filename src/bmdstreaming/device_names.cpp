/*
 * Collects the names of the attached devices by listening to the driver's notifications for a
 * short while. ListDevices creates a callback object whose Collect installs it, waits, uninstalls
 * it and returns a copy of the list. Arrivals fill that list under a lock while Collect sleeps.
 */
#include "bmdstreaming/device_names.h"

#include "foundation/event.h"
#include "foundation/locks.h"
#include "framework/unique_name.h"
#include "platform/com/bstr.h"
#include "platform/com/object.h"
#include "platform/decklink/streaming.h"
#include "proptree/text_match.h"

#include <algorithm>

namespace zd::streaming {
namespace {

constexpr DWORD kFirstArrivalMilliseconds = 100;
constexpr DWORD kFurtherArrivalsMilliseconds = 100;

class CCoBMDStreamingEnum : public ComObjectRoot, public IBMDStreamingDeviceNotificationCallback {
 public:
  using Interfaces = InterfaceMap<IBMDStreamingDeviceNotificationCallback>;

  std::vector<ListedDevice> Collect(IBMDStreamingDiscovery& discovery) {
    const bool installed = SUCCEEDED(discovery.InstallDeviceNotifications(this));
    // The driver does not say when it has reported the last device, so once the first is in, a
    // fixed time is left for the others. If none comes in the first wait, the second is skipped.
    if (!installed || arrived_.Wait(kFirstArrivalMilliseconds)) Sleep(kFurtherArrivalsMilliseconds);
    discovery.UninstallDeviceNotifications();

    std::scoped_lock lock(lock_);
    return devices_;
  }

  STDMETHODIMP StreamingDeviceArrived(IBMDStreamingDevice* device) override try {
    RETURN_HR_IF_NULL(E_POINTER, device);
    Bstr displayName;
    device->GetDisplayName(displayName.Put());

    // Held from the name check to the insertion, so that two arrivals cannot take the same name or
    // place.
    std::scoped_lock lock(lock_);
    const auto isTaken = [this](const std::wstring& name) {
      return std::ranges::any_of(
          devices_, [&](const auto& listed) { return EqualsInUserLocale(listed.name, name); });
    };
    // The size is read before the entry is added, so the first device gets place 0, the number
    // that DeviceLink compares with its own count.
    devices_.push_back({UniqueName(std::wstring(displayName.View()), isTaken), devices_.size()});
    arrived_.Set();
    return S_OK;
  }
  CATCH_RETURN()

  // The name stays: the places of the later arrivals depend on it.
  STDMETHODIMP StreamingDeviceRemoved(IBMDStreamingDevice* device) override {
    return device ? S_OK : E_POINTER;
  }

  STDMETHODIMP StreamingDeviceModeChanged(IBMDStreamingDevice*, DeviceMode) override {
    return S_OK;
  }

 private:
  Event arrived_{Event::Kind::ManualReset};
  SlimLock lock_;
  std::vector<ListedDevice> devices_;
};

}  // namespace

std::vector<ListedDevice> ListDevices() {
  ComPtr<IBMDStreamingDiscovery> discovery;
  if (FAILED(CoCreate(kDiscoveryClass, discovery, CLSCTX_ALL))) return {};
  // The temporary reference lasts until the whole expression is done, which keeps the callback
  // object alive throughout Collect.
  return MakeObject<CCoBMDStreamingEnum>()->Collect(*discovery);
}

}  // namespace zd::streaming
