// How tests and benchmarks steer the simulated streaming driver:
//
//   const auto driver = sim::StreamingDriver();
//   driver->Install({sim::StreamingDeviceProfile{}}, sim::Pace::Stepped);
//   ... have the module start capturing, and wait for driver->Device(0).IsEncoding() ...
//   driver->Device(0).Step(25);
//
// Left alone, the driver has one device that sends its clip in real time. Any thread may call
// anything here, except from within a callback.
#pragma once

#include "interfaces/declare.h"
#include "platform/com/com_ptr.h"
#include "platform/decklink/streaming.h"
#include "simulators/common/call_log.h"
#include "simulators/common/ticker.h"

#include <span>

namespace zd::sim {

// The clip has this many pictures of 720 x 576, at 25 a second, whatever the signal is.
inline constexpr int kClipPictures = 48;
inline constexpr int kClipKeyFrameInterval = 24;
inline constexpr int kClipToneHertz = 1000;

struct StreamingDeviceProfile {
  std::wstring name = L"Simulated Encoder";
  decklink::DisplayMode signal = decklink::DisplayMode::Pal;
  std::vector<uint32_t> presets = {0, 1, 2, 3, 4, 5, 6};
  // From the installing of notifications, or from the arrival of the device before it.
  DWORD arrivalMilliseconds = 0;
  bool removalOnUninstall = true;
};

enum class PacketKind { NalUnit, Audio, TransportStream };

class StreamingDeviceControl {
 public:
  // These three return once the callbacks have been told.
  virtual void SetPlugged(bool plugged) = 0;
  virtual void SetSignal(decklink::DisplayMode signal) = 0;
  // The device stops capturing by itself.
  virtual void GoIdle() = 0;

  // From the mode notification that follows StartCapture until the capture stops.
  virtual bool IsEncoding() const = 0;
  virtual bool HasCallback() const = 0;

  // Sends the packets of the clip's next pictures. Its times start at 0 with every StartCapture.
  virtual void Step(int pictures) = 0;
  // Hands one packet to the callback on the driver's thread, whatever the device's mode, and
  // answers its result; S_FALSE without a callback. The time is in 100-ns units.
  virtual HRESULT Send(PacketKind kind, std::span<const uint8_t> payload, int64_t time = 0) = 0;

  // The calls of the device and its modes under their methods' names. "SetCallback" has whether
  // there is one, "CreateMutableVideoEncodingMode" the preset.
  virtual CallLog& Log() = 0;

 protected:
  ~StreamingDeviceControl() = default;
};

}  // namespace zd::sim

ZD_INTERFACE(IStreamingSimulator, IUnknown, "3C9A61E5-52D7-4B80-A1F4-6E08D3B7C592") {
  // Replaces the devices, without notifications.
  virtual void Install(const std::vector<zd::sim::StreamingDeviceProfile>& devices,
                       zd::sim::Pace pace) = 0;
  virtual zd::sim::StreamingDeviceControl& Device(size_t index) = 0;
  // How many discovery objects hold a callback.
  virtual size_t ListenerCount() = 0;
  // "CreateDiscovery", "InstallDeviceNotifications" and "UninstallDeviceNotifications".
  virtual zd::sim::CallLog& Log() = 0;
};

namespace zd::sim {

inline constexpr CLSID kStreamingSimulatorClass = MakeGuid("3C9A61E4-52D7-4B80-A1F4-6E08D3B7C592");

// The driver of this process. Throws when the simulator is not registered.
inline ComPtr<IStreamingSimulator> StreamingDriver() {
  ComPtr<IStreamingSimulator> driver;
  ThrowIfFailed(CoCreate(kStreamingSimulatorClass, driver));
  return driver;
}

}  // namespace zd::sim
