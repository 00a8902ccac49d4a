// The simulated streaming driver's DLL: its devices, their discovery, and the control object.
#include "platform/com/server.h"
#include "simulators/streaming/device.h"

#include <algorithm>

namespace zd::sim {
namespace {

using Devices = std::vector<StreamingDevice*>;

// One for the process, and never destroyed.
class Driver {
 public:
  // The object is left on the heap on purpose: its threads and devices are in use until the
  // process ends, so no destructor may run at exit.
  static Driver& Instance() {
    static Driver& driver = *new Driver();
    return driver;
  }

  Bus bus;
  CallLog log;

  void Install(const std::vector<StreamingDeviceProfile>& profiles, Pace pace) {
    Devices devices;
    for (const auto& profile : profiles) {
      // Detach leaves the reference with no owner, so a device is never released. Posted tasks and
      // clients of replaced devices can therefore go on using plain pointers.
      devices.push_back(MakeObject<StreamingDevice>(bus, profile, pace).Detach());
    }
    std::scoped_lock lock(lock_);
    installed_ = std::move(devices);
  }

  Devices Installed() const {
    std::shared_lock lock(lock_);
    return installed_;
  }

  Devices Plugged() const {
    Devices devices = Installed();
    std::erase_if(devices, [](const auto* device) { return !device->IsPlugged(); });
    return devices;
  }

 private:
  Driver() { Install({StreamingDeviceProfile{}}, Pace::RealTime); }

  mutable SlimLock lock_;
  Devices installed_;
};

// Holds at most one installed callback at a time, known to the bus by its number. Posted arrivals
// carry that number rather than this object, which may be gone when they run.
class Discovery : public ComObjectRoot, public IBMDStreamingDiscovery {
 public:
  using Interfaces = InterfaceMap<IBMDStreamingDiscovery, FreeThreadedMarshaler>;

  HRESULT FinalConstruct() { return driver_.log.Record("CreateDiscovery"); }
  // Covers a client that lets go without uninstalling; it is told of no removals. Numbers start at
  // 1, so 0 removes nothing.
  void FinalRelease() { bus_.Remove(installation_); }

  HRESULT InstallDeviceNotifications(IBMDStreamingDeviceNotificationCallback* callback) override {
    SIMULATED_CALL(driver_.log, "InstallDeviceNotifications");
    RETURN_HR_IF_NULL(E_POINTER, callback);
    RETURN_HR_IF(E_ACCESSDENIED, bus_.Find(installation_));
    installation_ = bus_.Add(callback);

    Devices devices = driver_.Plugged();
    // Splits the devices at the first one with a delay. With delays of 0, 500 and 0 the first is
    // prompt and the other two are late: the third has no delay of its own but must wait behind
    // the second.
    const auto late = std::ranges::find_if(
        devices, [](const auto* device) { return device->Profile().arrivalMilliseconds > 0; });
    PostArrivals({devices.begin(), late});
    // So that a prompt device is in time also on a machine that is too busy to run this thread.
    bus_.notifications.Flush(kPromptArrivalMilliseconds);
    PostArrivals({late, devices.end()});
    return S_OK;
  }

  HRESULT UninstallDeviceNotifications() override {
    SIMULATED_CALL(driver_.log, "UninstallDeviceNotifications");
    // Taken off the bus first, so arrivals still queued find no listener. The removal tasks hold
    // their own reference to it and are not waited for.
    const Bus::Listener listener = bus_.Remove(installation_);
    for (StreamingDevice* device : driver_.Plugged()) {
      if (!listener || !device->Profile().removalOnUninstall) continue;
      bus_.notifications.Post([=] { listener->StreamingDeviceRemoved(device); });
    }
    return S_OK;
  }

 private:
  static constexpr DWORD kPromptArrivalMilliseconds = 10'000;

  void PostArrivals(std::span<StreamingDevice*> devices) {
    for (StreamingDevice* device : devices) {
      bus_.notifications.Post([device, &bus = bus_, installation = installation_.load()] {
        // Sleeps on the notification thread and so holds up everything posted later, which makes
        // each delay count from the arrival before it.
        if (const DWORD delay = device->Profile().arrivalMilliseconds) Sleep(delay);
        // Looked up only after the delay, so uninstalling meanwhile cancels the arrival. A new
        // installation has another number and does not receive it either.
        if (const auto listener = bus.Find(installation)) listener->StreamingDeviceArrived(device);
      });
    }
  }

  Driver& driver_ = Driver::Instance();
  // Taken from driver_, which must stay declared above it.
  Bus& bus_ = driver_.bus;
  std::atomic<int64_t> installation_ = 0;
};

// Has no state of its own: every instance steers the same driver.
class Controller : public ComObjectRoot, public IStreamingSimulator {
 public:
  using Interfaces = InterfaceMap<IStreamingSimulator, FreeThreadedMarshaler>;

  void Install(const std::vector<StreamingDeviceProfile>& devices, Pace pace) override {
    driver_.Install(devices, pace);
  }
  // An index past the last device throws. The reference stays good after another Install, as
  // devices are not released.
  StreamingDeviceControl& Device(size_t index) override { return *driver_.Installed().at(index); }
  size_t ListenerCount() override { return driver_.bus.Listeners().size(); }
  CallLog& Log() override { return driver_.log; }

 private:
  Driver& driver_ = Driver::Instance();
};

constexpr ObjectMapEntry kObjectMap[] = {
    {streaming::kDiscoveryClass, CreateInstance<Discovery>},
    {kStreamingSimulatorClass, CreateInstance<Controller>},
};

ComServer theServer(kObjectMap);

}  // namespace
}  // namespace zd::sim

COM_SERVER_EXPORTS(zd::sim::theServer)
