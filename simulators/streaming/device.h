// One simulated streaming device. It lives until the process ends.
#pragma once

#include "foundation/locked_ptr.h"
#include "platform/com/object.h"
#include "simulators/streaming/bus.h"
#include "simulators/streaming/clip.h"

namespace zd::sim {

// Clients reach the two COM interfaces in the map. The control interface is not in it, so it
// cannot be queried for and is handed out by the simulator's control object instead.
class StreamingDevice : public ComObjectRoot,
                        public IBMDStreamingDevice,
                        public IBMDStreamingDeviceInput,
                        public StreamingDeviceControl {
 public:
  using Interfaces = InterfaceMap<IBMDStreamingDevice, IBMDStreamingDeviceInput>;

  StreamingDevice(Bus& bus, StreamingDeviceProfile profile, Pace pace);

  const StreamingDeviceProfile& Profile() const { return profile_; }
  bool IsPlugged() const { return plugged_; }

  // Appears in the log as "GetDisplayName".
  HRESULT GetModelName(BSTR* name) override { return GetDisplayName(name); }
  HRESULT GetDisplayName(BSTR* name) override;

  HRESULT GetCurrentDetectedVideoInputMode(decklink::DisplayMode* mode) override;
  HRESULT GetVideoEncodingMode(IBMDStreamingVideoEncodingMode** mode) override;
  HRESULT GetVideoEncodingModePresetIterator(
      decklink::DisplayMode input, IBMDStreamingVideoEncodingModePresetIterator** presets) override;
  HRESULT SetVideoEncodingMode(IBMDStreamingVideoEncodingMode* mode) override;
  HRESULT StartCapture() override;
  HRESULT StopCapture() override;
  HRESULT SetCallback(IUnknown* callback) override;

  void SetPlugged(bool plugged) override;
  void SetSignal(decklink::DisplayMode signal) override;
  void GoIdle() override;
  // True only once the ticker runs, which is later than the return of StartCapture.
  bool IsEncoding() const override { return ticker_.IsRunning(); }
  bool HasCallback() const override { return static_cast<bool>(callback_.Get()); }
  void Step(int pictures) override { ticker_.Step(pictures); }
  HRESULT Send(PacketKind kind, std::span<const uint8_t> payload, int64_t time) override;
  CallLog& Log() override { return log_; }

 private:
  // Runs on the notification thread; does nothing more than announce the mode if the given capture
  // is no longer the current one.
  void BeginEncoding(int64_t capture);
  void EndCapture();
  void AnnounceMode(streaming::DeviceMode mode);
  void SendNextPicture();
  HRESULT Deliver(const StreamPacket& packet);

  Bus& bus_;
  // Members are set up in this order: the signal and the first mode are made from the profile, and
  // the mode also needs the log, so both must stay above them.
  const StreamingDeviceProfile profile_;
  CallLog log_;
  std::atomic<bool> plugged_ = true;
  std::atomic<decklink::DisplayMode> signal_;
  LockedPtr<IBMDStreamingVideoEncodingMode> mode_;
  // Six selects the surround clip; any other number, also the 0 before a mode is set, selects
  // stereo.
  std::atomic<int64_t> audioChannels_ = 0;
  LockedPtr<IBMDStreamingH264InputCallback> callback_;
  std::atomic<int64_t> nextPicture_ = 0;

  SlimLock captureLock_;  // Held while the ticker is started or stopped.
  // The number of the latest capture, guarded by captureLock_ like capturing_.
  int64_t capturesStarted_ = 0;
  // Set as soon as StartCapture succeeds, so a second start is refused even before the ticker
  // runs.
  bool capturing_ = false;
  Ticker ticker_;
};

}  // namespace zd::sim
