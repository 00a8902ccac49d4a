// The capture object of one H.264 streaming device: its states, and the driver's callbacks.
#pragma once

#include "bmdstreaming/device_link.h"
#include "bmdstreaming/device_names.h"
#include "bmdstreaming/pipeline.h"
#include "bmdstreaming/transport_stream_file.h"

namespace zd::streaming {

class MCaptureBMDS : public MCaptureBase,
                     public IBMDStreamingDeviceNotificationCallback,
                     public IBMDStreamingH264InputCallback {
 public:
  using Interfaces =
      InterfaceMap<IBMDStreamingDeviceNotificationCallback, IBMDStreamingH264InputCallback>;

  MCaptureBMDS(const ListedDevice& device, XMLNodePtr settings, FrameSink& sink);

  bool IsBusy() const override { return false; }
  bool IsVideoFormatSupported(const VideoProps& props) const override;

  HRESULT Prepare() override;
  HRESULT Start() override;
  HRESULT Stop() override;
  HRESULT OnPropertyChanged(std::wstring_view name, std::wstring_view value) override;
  void Shutdown() override;

  // The two callbacks that take the capture lock.
  STDMETHODIMP StreamingDeviceRemoved(IBMDStreamingDevice* device) override;
  STDMETHODIMP H264VideoInputModeChanged() override;

  // A search or a stop waits for these under the capture lock, so they must not take it.
  STDMETHODIMP StreamingDeviceArrived(IBMDStreamingDevice* device) override;
  STDMETHODIMP StreamingDeviceModeChanged(IBMDStreamingDevice* device, DeviceMode mode) override;
  STDMETHODIMP H264NALPacketArrived(IBMDStreamingH264NALPacket* packet) override;
  STDMETHODIMP H264AudioPacketArrived(IBMDStreamingAudioPacket* packet) override;
  STDMETHODIMP MPEG2TSPacketArrived(IBMDStreamingMPEG2TSPacket* packet) override;
  STDMETHODIMP H264VideoInputConnectorScanningChanged() override { return S_OK; }
  STDMETHODIMP H264VideoInputConnectorChanged() override { return S_OK; }

 private:
  // These run under the capture lock.
  HRESULT AcquireService();
  HRESULT FindDevice();
  HRESULT StartStreams(IBMDStreamingDeviceInput& device);
  HRESULT StartEncoding(IBMDStreamingDeviceInput& device);
  void StopStreams();
  void UndoStart(IBMDStreamingDeviceInput& device);

  void Close(DeviceLink::Removal removal);
  bool IsCapturing() const { return GetState() == CaptureState::Capturing; }
  bool TakesPackets() const { return IsCapturing() && deviceMode_ == DeviceMode::Encoding; }

  const XMLNodePtr settings_;
  CRWSynchroLiteCS captureLock_;  // Held over every change of state.
  ComPtr<ISdkService> service_;
  DeviceLink link_;
  std::atomic<DisplayMode> inputMode_ = DisplayMode::None;
  std::atomic<DeviceMode> deviceMode_ = DeviceMode::Unknown;
  DecodingPipeline pipeline_;
  TransportStreamFile transportStream_;
};

}  // namespace zd::streaming
