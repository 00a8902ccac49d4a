// How tests steer the simulated DirectShow devices. Each run of a device numbers its pictures and
// samples from 0.
#pragma once

#include "interfaces/declare.h"
#include "simulators/common/call_log.h"
#include "simulators/common/ticker.h"
#include "simulators/directshow/control/device_profile.h"

namespace zd::sim::dshow {

enum class SampleFault { None, Lost, Short, Empty, Untimed };

// What concerns a stream concerns the device's first pin, and happens on its streaming thread.
class Device {
 public:
  // Holds "Open", "Connect", "SetFormat", "Pause", "Run", "Stop", "GetState", "GetPages" (0 for
  // the filter, 1 for a pin), "put_TVFormat" and the crossbar's "Route".
  virtual CallLog& Log() = 0;

  // The filters that are open on the device, and whether one of them is not stopped.
  virtual int OpenCount() const = 0;
  virtual bool IsStreaming() const = 0;

  // Both tell the graphs of the open filters. Those filters never deliver again.
  virtual void Unplug() = 0;
  virtual void Replug() = 0;

  virtual void Spoil(SampleFault fault, int samples = 1) = 0;
  // The next sample carries the type, which must fit the buffers.
  virtual void ChangeType(const MediaType& type) = 0;
  // Flushes and begins a new segment.
  virtual void Flush() = 0;
  virtual void EndStream() = 0;

 protected:
  ~Device() = default;
};

inline constexpr CLSID kSimulatorClass = MakeGuid("7B1D6E40-52C3-4E0F-9A57-3C8D21F0D501");

}  // namespace zd::sim::dshow

ZD_INTERFACE(IDirectShowSimulator, IUnknown, "7B1D6E41-52C3-4E0F-9A57-3C8D21F0D501") {
  // Registers the device below HKEY_CLASSES_ROOT, which a test overrides first. The device lasts as
  // long as the process.
  virtual zd::sim::dshow::Device& Plug(zd::sim::dshow::DeviceProfile profile) = 0;

  // For filters that are opened from now on.
  virtual void SetPace(zd::sim::Pace pace) = 0;
  // Moves the stepped clock, and waits until all that falls due has been delivered.
  virtual void Advance(int64_t time) = 0;

  // Holds the creation of the other filters: "DvSplitter", "DvDecoder", "Demultiplexer",
  // "Mpeg2Decoder", "MjpegDecoder" and "CardMjpegDecoder"; and "MapPID" with stream and content.
  virtual zd::sim::CallLog& Log() = 0;
};
