// A capture object's hold on its device, which it finds again by its place in the order of arrival.
#pragma once

#include "foundation/event.h"
#include "foundation/locked_ptr.h"
#include "platform/decklink/streaming.h"

#include <atomic>

namespace zd::streaming {

// Takes leaf locks only. The owner passes the driver's notifications on to it.
class DeviceLink {
 public:
  enum class Removal { Await, Ignore };

  // Throws without a driver.
  explicit DeviceLink(size_t arrival);

  // Installs the notifications and waits up to a second for the device.
  HRESULT Find(IBMDStreamingDeviceNotificationCallback& notifications);
  // Uninstalls them and lets go of the device. Awaiting gives the driver up to a second to report
  // the removal, so the caller must not hold a lock that the removal takes.
  void Disconnect(Removal removal);

  // Empty while there is no device.
  ComPtr<IBMDStreamingDeviceInput> Input() const { return input_.Get(); }
  bool Holds(IBMDStreamingDevice* device) const;

  void OnArrived(IBMDStreamingDevice* device);
  // For the device that is held.
  void OnRemoved();

 private:
  void Forget();

  const size_t arrival_;
  ComPtr<IBMDStreamingDiscovery> discovery_;
  LockedPtr<IBMDStreamingDeviceInput> input_;
  std::atomic<size_t> arrivalsSeen_ = 0;
  Event changed_{Event::Kind::ManualReset};  // The device has arrived or left.
};

}  // namespace zd::streaming
