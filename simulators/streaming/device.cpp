/*
 * Plays a capture device towards its client and logs the client's calls. Starting a capture only
 * posts a task to the bus's notification thread; that task tells the listeners and then starts the
 * ticker, which sends the clip's pictures as packets to the client's callback. Packets from tests
 * run on a thread of their own but end in the same delivery. The capture lock covers starting and
 * stopping, while listeners are told of a mode without it.
 */
#include "simulators/streaming/device.h"

#include "platform/com/bstr.h"
#include "simulators/streaming/encoding_mode.h"

namespace zd::sim {
namespace {

using decklink::DisplayMode;
using streaming::DeviceMode;

// One object answers for all three kinds of packet, so that a delivery can hand it to whichever
// callback method fits. It copies the payload, since a test's buffer need not outlive the call
// that sent it.
class Packet : public ComObjectRoot,
               public IBMDStreamingH264NALPacket,
               public IBMDStreamingAudioPacket,
               public IBMDStreamingMPEG2TSPacket {
 public:
  using Interfaces = InterfaceMap<IBMDStreamingH264NALPacket, IBMDStreamingAudioPacket,
                                  IBMDStreamingMPEG2TSPacket>;

  explicit Packet(const StreamPacket& packet)
      : payload_(packet.payload.begin(), packet.payload.end()), time_(packet.time) {}

  int32_t GetPayloadSize() override { return static_cast<int32_t>(payload_.size()); }

  HRESULT GetBytes(void** bytes) override {
    RETURN_HR_IF_NULL(E_POINTER, bytes);
    *bytes = payload_.data();
    return S_OK;
  }

  // Whole seconds and the rest are scaled apart, which keeps the products small: at a scale of
  // 10,000,000 a plain product would overflow after about 25 hours. A time of 15,000,000 at a
  // scale of 90,000 gives 90,000 + 45,000 = 135,000.
  HRESULT GetDisplayTime(int64_t timeScale, int64_t* time) override {
    RETURN_HR_IF_NULL(E_POINTER, time);
    *time =
        time_ / kTicksPerSecond * timeScale + time_ % kTicksPerSecond * timeScale / kTicksPerSecond;
    return S_OK;
  }

  HRESULT GetPlayTime(int64_t timeScale, int64_t* time) override {
    return GetDisplayTime(timeScale, time);
  }

 private:
  std::vector<uint8_t> payload_;
  const int64_t time_;
};

}  // namespace

// The profile needs at least one preset, as at(0) throws otherwise. The first one is the mode
// until the client sets another.
StreamingDevice::StreamingDevice(Bus& bus, StreamingDeviceProfile profile, Pace pace)
    : bus_(bus),
      profile_(std::move(profile)),
      signal_(profile_.signal),
      mode_(MakePreset(log_, profile_.presets.at(0))),
      ticker_([this] { SendNextPicture(); }, pace) {}

HRESULT StreamingDevice::GetDisplayName(BSTR* name) {
  SIMULATED_CALL(log_, "GetDisplayName");
  RETURN_HR_IF_NULL(E_POINTER, name);
  SetOptionalOut(name, profile_.name);
  return S_OK;
}

HRESULT StreamingDevice::GetCurrentDetectedVideoInputMode(DisplayMode* mode) {
  SIMULATED_CALL(log_, "GetCurrentDetectedVideoInputMode");
  RETURN_HR_IF_NULL(E_POINTER, mode);
  RETURN_HR_IF(E_FAIL, !plugged_);
  *mode = signal_;
  return S_OK;
}

HRESULT StreamingDevice::GetVideoEncodingMode(IBMDStreamingVideoEncodingMode** mode) {
  SIMULATED_CALL(log_, "GetVideoEncodingMode");
  return mode_.Get().CopyTo(mode);
}

HRESULT StreamingDevice::GetVideoEncodingModePresetIterator(
    DisplayMode input, IBMDStreamingVideoEncodingModePresetIterator** presets) {
  SIMULATED_CALL(log_, "GetVideoEncodingModePresetIterator", input);
  // Any other input gets the same presets, whatever the signal is.
  RETURN_HR_IF(E_INVALIDARG, input == DisplayMode::Unknown || input == DisplayMode::None);
  return MakePresetIterator(log_, profile_.presets).CopyTo(presets);
}

HRESULT StreamingDevice::SetVideoEncodingMode(IBMDStreamingVideoEncodingMode* mode) {
  SIMULATED_CALL(log_, "SetVideoEncodingMode");
  RETURN_HR_IF_NULL(E_POINTER, mode);
  // Stays 0 when the mode has no such setting, and the clip is then sent in stereo. The mode is
  // asked before the lock is taken, so no foreign code runs under it.
  int64_t channels = 0;
  mode->GetInt(streaming::EncoderSetting::AudioChannels, &channels);

  std::scoped_lock lock(captureLock_);
  RETURN_HR_IF(E_ACCESSDENIED, capturing_);
  mode_.Assign(mode);
  // Read once: changing the same mode object later does not change the audio until the mode is set
  // again.
  audioChannels_ = channels;
  return S_OK;
}

HRESULT StreamingDevice::StartCapture() {
  SIMULATED_CALL(log_, "StartCapture");
  std::scoped_lock lock(captureLock_);
  RETURN_HR_IF(E_FAIL, !plugged_ || signal_ == DisplayMode::Unknown);
  RETURN_HR_IF(E_ACCESSDENIED, capturing_);
  capturing_ = true;
  // The number tells captures apart. After a start, a stop and another start, the first task finds
  // capturing_ true again, but its 1 is no longer the latest number, 2, so only the second task
  // starts the ticker.
  bus_.notifications.Post([this, capture = ++capturesStarted_] { BeginEncoding(capture); });
  return S_OK;
}

void StreamingDevice::BeginEncoding(int64_t capture) {
  // Told without the lock, so that a listener may stop the capture from within this call; the
  // check below then keeps the ticker from starting.
  AnnounceMode(DeviceMode::Encoding);
  std::scoped_lock lock(captureLock_);
  if (!capturing_ || capture != capturesStarted_) return;
  nextPicture_ = 0;
  ticker_.Start(kClipPictureDuration);
}

HRESULT StreamingDevice::StopCapture() {
  SIMULATED_CALL(log_, "StopCapture");
  EndCapture();
  return plugged_ ? S_OK : E_FAIL;
}

void StreamingDevice::EndCapture() {
  std::scoped_lock lock(captureLock_);
  // Only the call that really ends a capture goes on, so one capture announces Idle at most once.
  if (!std::exchange(capturing_, false)) return;
  ticker_.Stop();
  // An unplugged device announces no Idle; its listeners hear of the removal instead.
  if (plugged_) bus_.notifications.Post([this] { AnnounceMode(DeviceMode::Idle); });
}

void StreamingDevice::AnnounceMode(DeviceMode mode) {
  // Works on a copy of the listeners, so the bus is not locked while they run.
  for (const auto& [number, listener] : bus_.Listeners()) {
    listener->StreamingDeviceModeChanged(this, mode);
  }
}

HRESULT StreamingDevice::SetCallback(IUnknown* callback) {
  SIMULATED_CALL(log_, "SetCallback", callback != nullptr);
  auto input = Query<IBMDStreamingH264InputCallback>(callback);
  // Null passes and leaves the device without a callback. An object without the interface is
  // refused, and the former callback stays.
  RETURN_HR_IF(E_NOINTERFACE, callback && !input);
  callback_.Assign(std::move(input));
  return S_OK;
}

void StreamingDevice::SetPlugged(bool plugged) {
  if (plugged_.exchange(plugged) == plugged) return;
  // Comes after plugged_ has changed, because EndCapture looks at it to decide whether to announce
  // Idle.
  EndCapture();
  bus_.notifications.Post([this, plugged] {
    for (const auto& [number, listener] : bus_.Listeners()) {
      plugged ? listener->StreamingDeviceArrived(this) : listener->StreamingDeviceRemoved(this);
    }
  });
  bus_.notifications.Flush();
}

void StreamingDevice::SetSignal(DisplayMode signal) {
  signal_ = signal;
  bus_.notifications.Post([this] {
    if (const auto callback = callback_.Get()) callback->H264VideoInputModeChanged();
  });
  bus_.notifications.Flush();
}

void StreamingDevice::GoIdle() {
  EndCapture();
  bus_.notifications.Flush();
}

void StreamingDevice::SendNextPicture() {
  for (const StreamPacket& packet : ClipPackets(nextPicture_++, audioChannels_)) Deliver(packet);
}

HRESULT StreamingDevice::Send(PacketKind kind, std::span<const uint8_t> payload, int64_t time) {
  HRESULT result = S_FALSE;
  // The task may refer to this call's locals because the flush below has no time limit and so
  // outlasts it.
  bus_.scriptedPackets.Post([&] { result = Deliver({kind, payload, time}); });
  bus_.scriptedPackets.Flush();
  return result;
}

HRESULT StreamingDevice::Deliver(const StreamPacket& packet) {
  // This reference keeps the callback alive during the call, even if the client replaces it
  // meanwhile.
  const auto callback = callback_.Get();
  RETURN_HR_IF_NULL(S_FALSE, callback);
  const auto object = MakeObject<Packet>(packet);
  if (packet.kind == PacketKind::NalUnit) return callback->H264NALPacketArrived(object.Get());
  if (packet.kind == PacketKind::Audio) return callback->H264AudioPacketArrived(object.Get());
  return callback->MPEG2TSPacketArrived(object.Get());
}

}  // namespace zd::sim
