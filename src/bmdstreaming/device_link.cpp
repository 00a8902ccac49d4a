/*
 * Finds one streaming device by counting the driver's arrival notifications and holds its input
 * interface until it is removed or let go. Find and Disconnect sleep on one event, which the
 * arrival and removal handlers set from the driver's side.
 */
#include "bmdstreaming/device_link.h"

#include "interfaces/results.h"

namespace zd::streaming {
namespace {

constexpr DWORD kNotificationMilliseconds = 1000;

}  // namespace

DeviceLink::DeviceLink(size_t arrival) : arrival_(arrival) {
  ThrowIfFailed(CoCreate(kDiscoveryClass, discovery_, CLSCTX_ALL));
}

HRESULT DeviceLink::Find(IBMDStreamingDeviceNotificationCallback& notifications) {
  Disconnect(Removal::Ignore);
  // Cleared before the installation, as the device may be reported before that call returns.
  changed_.Reset();
  RETURN_IF_FAILED(discovery_->InstallDeviceNotifications(&notifications));
  RETURN_HR_IF(kErrorEmpty, !changed_.Wait(kNotificationMilliseconds));
  // A removal sets the event too, so waking up does not prove that the device is still there.
  return Input() ? S_OK : E_UNEXPECTED;
}

void DeviceLink::Disconnect(Removal removal) {
  // A removal that is not awaited then concerns no device of ours, and waits for no lock.
  if (removal == Removal::Ignore) input_.Reset();
  changed_.Reset();
  if (SUCCEEDED(discovery_->UninstallDeviceNotifications()) && removal == Removal::Await &&
      Input()) {
    changed_.Wait(kNotificationMilliseconds);
  }
  Forget();
}

bool DeviceLink::Holds(IBMDStreamingDevice* device) const {
  return device && IsEqualObject(device, Input().Get());
}

void DeviceLink::OnArrived(IBMDStreamingDevice* device) {
  // The count is compared before it is raised: with arrival_ at 1, the first device sees 0 and is
  // passed over, and the second matches.
  if (arrivalsSeen_++ != arrival_) return;
  input_.Assign(Query<IBMDStreamingDeviceInput>(device));
  changed_.Set();
}

void DeviceLink::OnRemoved() {
  Forget();
  changed_.Set();
}

void DeviceLink::Forget() {
  input_.Reset();
  // The next installation reports the devices from the start, so the count must start at zero as
  // well.
  arrivalsSeen_ = 0;
}

}  // namespace zd::streaming
