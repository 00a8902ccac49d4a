/*
 * Runs one H.264 streaming device through its states and passes what its driver delivers to a
 * decoder and a transport stream writer. Start finds the device, detects the input mode, and then
 * either encodes or waits for H264VideoInputModeChanged to report a signal. State changes happen
 * under captureLock_, which is taken again by nested calls, so it must be recursive. The packet
 * callbacks take no lock and go by the atomic state and device mode instead.
 */
#include "bmdstreaming/capture_bmds.h"

#include "bmdstreaming/encoder_settings.h"
#include "decklink/common/format_maps.h"
#include "foundation/sdk_service.h"
#include "foundation/video_props.h"
#include "platform/com/scope_exit.h"

namespace zd::streaming {
namespace {

using enum CaptureState;

// A failed query counts as no signal, which sends StartStreams into waiting instead of failing.
DisplayMode DetectInputMode(IBMDStreamingDeviceInput& device) {
  DisplayMode mode = DisplayMode::Unknown;
  return SUCCEEDED(device.GetCurrentDetectedVideoInputMode(&mode)) ? mode : DisplayMode::Unknown;
}

// Falls back to 2 channels when no encoding mode was built or the mode does not state a number.
uint32_t AudioChannelsOf(IBMDStreamingVideoEncodingMode* mode) {
  constexpr uint32_t kStereo = 2;
  int64_t channels = 0;
  const bool stated = mode && SUCCEEDED(mode->GetInt(EncoderSetting::AudioChannels, &channels));
  return stated ? static_cast<uint32_t>(channels) : kStereo;
}

// Empty when the packet does not give its bytes.
template <class Packet>
std::span<const uint8_t> PayloadOf(Packet* packet) {
  void* bytes = nullptr;
  const int32_t size = packet ? packet->GetPayloadSize() : 0;
  if (size <= 0 || FAILED(packet->GetBytes(&bytes)) || !bytes) return {};
  return {static_cast<const uint8_t*>(bytes), static_cast<size_t>(size)};
}

}  // namespace

MCaptureBMDS::MCaptureBMDS(const ListedDevice& device, XMLNodePtr settings, FrameSink& sink)
    : MCaptureBase(device.name),
      settings_(std::move(settings)),
      link_(device.arrival),
      pipeline_(sink),
      transportStream_(settings_) {}

bool MCaptureBMDS::IsVideoFormatSupported(const VideoProps& props) const {
  // Incomplete props cannot be compared with the input, so they pass. Complete ones must match the
  // mode last detected.
  if (!IsPropsValid(props, Validity::Complete)) return true;
  if (props.format & kStereoPackingMask) return false;
  if (props.fourcc != 0 &&
      decklink::PixelFormatFromFourcc(props.fourcc) == decklink::PixelFormat::None) {
    return false;
  }
  const DisplayMode mode = decklink::DisplayModeFromFormat(props.format);
  // A closed object has inputMode_ at None, so without the first test a format that maps to no
  // mode would match it.
  return mode != DisplayMode::None && mode == inputMode_;
}

HRESULT MCaptureBMDS::Prepare() {
  std::scoped_lock lock(captureLock_);
  RETURN_IF_FAILED(AcquireService());
  return GetState() == Closed ? FindDevice() : S_FALSE;
}

HRESULT MCaptureBMDS::AcquireService() {
  RETURN_HR_IF(S_OK, service_);
  const HRESULT created = CoCreate(CLSID_SdkService, service_, CLSCTX_ALL);
  // The core may be known only to the host's manifest.
  if (FAILED(created)) service_ = GetSdkServiceObject();
  // The first error is what the caller gets when both ways fail.
  return service_ ? S_OK : created;
}

HRESULT MCaptureBMDS::FindDevice() {
  // Shutdown ignores the removal instead of awaiting it, which matters because this runs under
  // captureLock_ and the removal callback needs that lock.
  auto undo = OnScopeExit([this] { Shutdown(); });
  RETURN_IF_FAILED(link_.Find(*this));
  DescribeEncoderSettings(*settings_);
  transportStream_.DescribeSetting();
  undo.Dismiss();

  SetState(Prepared);
  // Detected before any start, so that IsVideoFormatSupported can already answer for a prepared
  // device.
  if (const auto device = link_.Input()) inputMode_ = DetectInputMode(*device);
  return S_OK;
}

HRESULT MCaptureBMDS::Start() {
  std::scoped_lock lock(captureLock_);
  RETURN_HR_IF(S_OK, IsCapturing());
  RETURN_IF_FAILED(Prepare());
  // After a removal the state stays Prepared while the link has no device. Prepare then returns
  // S_FALSE without searching, so the search is made here.
  if (!link_.Input()) RETURN_IF_FAILED(FindDevice());

  const auto device = link_.Input();
  RETURN_HR_IF_NULL(Win32Result(ERROR_DEVICE_REMOVED), device);
  return StartStreams(*device);
}

HRESULT MCaptureBMDS::StartStreams(IBMDStreamingDeviceInput& device) {
  auto undo = OnScopeExit([&] { UndoStart(device); });
  inputMode_ = DetectInputMode(device);
  if (inputMode_ == DisplayMode::Unknown) {
    // With no signal just the callback is installed. The first mode change then comes in through
    // H264VideoInputModeChanged, which calls StartStreams again.
    RETURN_IF_FAILED(device.SetCallback(Unknown()));
    SetState(WaitingForSignal);
  } else {
    RETURN_IF_FAILED(StartEncoding(device));
  }
  undo.Dismiss();
  return S_OK;
}

HRESULT MCaptureBMDS::StartEncoding(IBMDStreamingDeviceInput& device) {
  const auto mode = BuildEncodingMode(*settings_, device, inputMode_);
  // A device that refuses the mode goes on with the one it has.
  if (mode) device.SetVideoEncodingMode(mode.Get());
  // Opened before the callback is set and capture starts, so the first packet finds a pipeline
  // ready.
  RETURN_IF_FAILED(pipeline_.Open({.service = service_,
                                   .input = decklink::FormatFromDisplayMode(inputMode_),
                                   .audioChannels = AudioChannelsOf(mode.Get())}));
  RETURN_IF_FAILED(device.SetCallback(Unknown()));
  // The first packets, which hold the parameter sets, may come before the call returns.
  SetState(Capturing);
  return device.StartCapture();
}

void MCaptureBMDS::StopStreams() {
  // Relies on the order of CaptureState: Closed and Prepared have nothing to stop,
  // WaitingForSignal and Capturing do.
  if (GetState() <= Prepared) return;
  // First, so that the idle mode which follows is not taken for the device's own doing.
  SetState(Prepared);
  // A started object holds its device until the removal has been through here.
  const auto device = link_.Input();
  device->StopCapture();
  UndoStart(*device);
}

// Serves both a start that failed halfway and an ordinary stop. The callback is removed before the
// pipeline stops, so that new packets have no way in.
void MCaptureBMDS::UndoStart(IBMDStreamingDeviceInput& device) {
  SetState(Prepared);
  device.SetCallback(nullptr);
  pipeline_.Stop();
}

HRESULT MCaptureBMDS::Stop() {
  Close(DeviceLink::Removal::Await);
  return S_OK;
}

void MCaptureBMDS::Shutdown() { Close(DeviceLink::Removal::Ignore); }

void MCaptureBMDS::Close(DeviceLink::Removal removal) {
  {
    std::scoped_lock lock(captureLock_);
    StopStreams();
    SetState(Closed);
    // None matches no format, so complete props are refused until the next detection.
    inputMode_ = DisplayMode::None;
  }
  // Outside the lock's scope, because StreamingDeviceRemoved takes captureLock_: waiting for it
  // with the lock held would never end.
  link_.Disconnect(removal);
}

HRESULT MCaptureBMDS::OnPropertyChanged(std::wstring_view name, std::wstring_view) {
  // StartEncoding reads the settings anew, so a restart is what applies a change. When nothing is
  // being captured, the next start picks it up.
  if (IsAppliedToEncoder(name) && IsCapturing()) {
    Stop();
    // After a failure the next request tries again, and reports it.
    Start();
  }
  return S_OK;
}

HRESULT MCaptureBMDS::StreamingDeviceArrived(IBMDStreamingDevice* device) {
  link_.OnArrived(device);
  return S_OK;
}

HRESULT MCaptureBMDS::StreamingDeviceRemoved(IBMDStreamingDevice* device) try {
  // Tested without the lock, so another device's removal returns without waiting, and once more
  // under it, because the link may have changed in between.
  RETURN_HR_IF(S_OK, !link_.Holds(device));
  std::scoped_lock lock(captureLock_);
  RETURN_HR_IF(S_OK, !link_.Holds(device));
  // Must precede OnRemoved, since StopStreams still needs the device that the link holds.
  StopStreams();
  link_.OnRemoved();
  return S_OK;
}
CATCH_RETURN()

HRESULT MCaptureBMDS::StreamingDeviceModeChanged(IBMDStreamingDevice* device, DeviceMode mode) {
  const auto input = link_.Input();
  RETURN_HR_IF(S_OK, !input || !link_.Holds(device));
  deviceMode_ = mode;
  // An idle device while the state is Capturing has stopped by itself, so it is started again.
  // StopStreams leaves Capturing first, which keeps an intended stop from landing here.
  if (mode == DeviceMode::Idle && IsCapturing()) {
    input->StartCapture();
    // A stop may have overtaken this start.
    if (!IsCapturing()) input->StopCapture();
  }
  return S_OK;
}

HRESULT MCaptureBMDS::H264VideoInputModeChanged() try {
  // A search holds the lock while it waits for the driver's thread.
  RETURN_HR_IF_NULL(E_UNEXPECTED, link_.Input());
  std::scoped_lock lock(captureLock_);
  const auto device = link_.Input();
  RETURN_HR_IF_NULL(E_UNEXPECTED, device);
  // A repeated notice of the same mode must not interrupt the capture. When the signal is lost the
  // mode becomes Unknown, which differs, so the streams stop and StartStreams goes back to
  // waiting.
  RETURN_HR_IF(S_OK, GetState() == Closed || DetectInputMode(*device) == inputMode_);

  StopStreams();
  StartStreams(*device);
  return S_OK;
}
CATCH_RETURN()

HRESULT MCaptureBMDS::H264NALPacketArrived(IBMDStreamingH264NALPacket* packet) try {
  // Packets that come before Capturing, after a stop, or while the device is not in its encoding
  // mode are turned away here.
  RETURN_HR_IF(E_UNEXPECTED, !packet || !TakesPackets());
  int64_t time = 0;
  packet->GetDisplayTime(kTicksPerSecond, &time);
  pipeline_.PutNalUnit(PayloadOf(packet), time);
  return S_OK;
}
CATCH_RETURN()

HRESULT MCaptureBMDS::H264AudioPacketArrived(IBMDStreamingAudioPacket* packet) try {
  RETURN_HR_IF(E_UNEXPECTED, !packet || !TakesPackets());
  int64_t time = 0;
  packet->GetPlayTime(kTicksPerSecond, &time);
  pipeline_.PutAacFrame(PayloadOf(packet), time);
  return S_OK;
}
CATCH_RETURN()

HRESULT MCaptureBMDS::MPEG2TSPacketArrived(IBMDStreamingMPEG2TSPacket* packet) try {
  // Written without regard to TakesPackets. A null packet or one without bytes arrives as an empty
  // span.
  transportStream_.Write(PayloadOf(packet));
  return S_OK;
}
CATCH_RETURN()

}  // namespace zd::streaming
