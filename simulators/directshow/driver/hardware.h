// The simulated devices of this process, apart from the filters that are opened on them.
#pragma once

#include "foundation/clock.h"
#include "platform/com/object.h"
#include "simulators/directshow/control/simulator.h"

#include <list>

namespace zd::sim::dshow {

inline constexpr CLSID kCaptureFilterClass = MakeGuid("7B1D6E42-52C3-4E0F-9A57-3C8D21F0D501");
inline constexpr CLSID kCrossbarClass = MakeGuid("7B1D6E43-52C3-4E0F-9A57-3C8D21F0D501");

class CaptureFilter;

// What a test has asked for since the last sample.
struct Script {
  SampleFault fault = SampleFault::None;
  std::optional<MediaType> type;
  bool flush = false;
  bool end = false;
};

class HardwareDevice final : public Device {
 public:
  explicit HardwareDevice(DeviceProfile profile);

  CallLog& Log() override { return log_; }
  int OpenCount() const override;
  bool IsStreaming() const override;
  void Unplug() override { SetPresent(false); }
  void Replug() override { SetPresent(true); }
  void Spoil(SampleFault fault, int samples) override;
  void ChangeType(const MediaType& type) override;
  void Flush() override;
  void EndStream() override;

  const DeviceProfile& Profile() const { return profile_; }
  // Lists the device, and its crossbar, for the system's enumerator.
  HRESULT Register() const;
  void Unregister() const;

  // Fails while the device is unplugged. The filter closes before it is freed.
  HRESULT Open(CaptureFilter& filter);
  void Close(CaptureFilter& filter);
  std::vector<ComPtr<CaptureFilter>> OpenFilters() const;

  Script TakeScript();

 private:
  void SetPresent(bool present);

  DeviceProfile profile_;
  CallLog log_;
  mutable SlimLock lock_;
  bool present_ = true;
  std::vector<CaptureFilter*> filters_;
  Script script_;
  int samplesToSpoil_ = 0;
};

class Hardware {
 public:
  static Hardware& Instance();

  // One camera and one microphone, which are registered with the DLL.
  std::vector<HardwareDevice*> StockDevices() { return stock_; }
  HardwareDevice& Add(DeviceProfile profile);
  // The device that a moniker's property bag names.
  HRESULT Find(IPropertyBag* bag, HardwareDevice*& device);

  CallLog& Log() { return log_; }
  Pace GetPace() const { return pace_; }
  void SetPace(Pace pace) { pace_ = pace; }

  int64_t Now() const { return pace_ == Pace::Stepped ? steppedTime_.load() : ClockNow(clock_); }
  // Spares a stepped test the lead that a graph gives its filters when it starts.
  void SkipTo(int64_t time) { steppedTime_ = std::max<int64_t>(steppedTime_, time); }
  void Advance(int64_t time);

 private:
  Hardware();

  std::vector<HardwareDevice*> Devices();

  SlimLock lock_;
  std::list<HardwareDevice> devices_;
  std::vector<HardwareDevice*> stock_;
  CallLog log_;
  PreciseClock clock_;
  std::atomic<Pace> pace_ = Pace::RealTime;
  std::atomic<int64_t> steppedTime_ = kTicksPerSecond;
};

}  // namespace zd::sim::dshow
