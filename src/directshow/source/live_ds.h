// The live source over the capture devices that have a DirectShow driver: cameras, capture cards,
// DV and HDV camcorders and MJPEG devices. The chain builds and runs the graph for the selected
// devices, the sink filter at its end delivers to this object's packer part, and the packer hands
// each finished frame to the readers.
#pragma once

#include "directshow/chain/capture_chain.h"
#include "directshow/packer/packer.h"
#include "directshow/sink/owner_link.h"
#include "framework/live_source.h"

#include <array>
#include <optional>

namespace zd {

class CCoZDLiveDS : public LiveSource, public IMPackerImpl, public GraphEventReceiver {
 public:
  using Interfaces = LiveSourceInterfaces<IMPacker_I, IMReceiver_I>;

  CCoZDLiveDS();
  HRESULT FinalConstruct();
  void FinalRelease();

  STDMETHODIMP GetDeviceCount(DeviceType type, int32_t* count) override;
  STDMETHODIMP GetDeviceAt(DeviceType type, int32_t index, BSTR* name, int32_t* busy) override;
  STDMETHODIMP SetDevice(DeviceType type, int32_t index, BSTR props) override;
  STDMETHODIMP GetDevice(DeviceType type, int32_t* index, BSTR* name) override;
  STDMETHODIMP ShowDeviceProperties(DeviceType type, BSTR page, void* reserved) override;
  STDMETHODIMP SetDeviceConfig(BSTR config, BSTR props) override;
  STDMETHODIMP GetDeviceObject(DeviceType type, IUnknown** object) override;

  STDMETHODIMP StartObject(IUnknown* receiver) override;
  STDMETHODIMP CloseObject() override;
  STDMETHODIMP SetObjectReceiver(IUnknown* receiver, BOOL keepOpen) override;
  STDMETHODIMP GetInnerObject(BSTR name, IUnknown** object) override;

  STDMETHODIMP ShowPropertyPages(BSTR path, BSTR page, void* reserved) override;
  STDMETHODIMP OnDeviceListEvent(int32_t code, int32_t parameter1, int32_t parameter2) override;

  // What the sink delivers: every frame is marked as live before the packer takes it.
  STDMETHODIMP Receive(BSTR input, IUnknown* source, IUnknown* frame) override;

  HRESULT StartOnRead() override;

 private:
  // Who waits for the object lock in StopGraph.
  enum class Waiter { Client, GraphThread };

  // Graph events, on the graph thread.
  void OnGraphEvent(long code, LONG_PTR param1, LONG_PTR param2) override;

  HRESULT PutPackedFrame(IUnknown* frame) override;
  void RecordDeliveredFormat(const AVProps& frame);
  IUnknown* ReaderSideObject() override { return GetDeviceInterface(); }

  HRESULT OnPropsChanged(std::wstring_view name, std::wstring_view value) override;
  HRESULT SelectDevice(std::wstring_view path, XMLNodeImpl& config, BSTR* entryXml) override;

  std::vector<VideoProps> FillVideoFormats(FormatListType list) override;
  std::vector<AudioProps> FillAudioFormats(FormatListType list) override;
  bool IsVideoFormatAccepted(FormatListType list, const VideoProps& props) override;
  bool IsAudioFormatAccepted(FormatListType list, const AudioProps& props) override;
  bool ApplyVideoFormat(FormatListType list, const VideoProps& props) override;
  bool ApplyAudioFormat(FormatListType list, const AudioProps& props) override;

  // These take the object lock.
  HRESULT Start();
  HRESULT StopGraph(Waiter waiter = Waiter::Client);
  HRESULT ChangeLineIn(std::wstring_view path, std::wstring_view key, std::wstring_view value);
  void ReopenAfterReturn();

  // What the thread that reopens a returned device holds.
  struct Reopening {
    ComPtr<IUnknown> self;
    CCoZDLiveDS* source;
    HMODULE module = nullptr;
  };
  static DWORD WINAPI Reopen(void* context);

  // These run under the object lock.
  bool IsChainBuilt();
  // Selects the configured devices and joins them to a new sink; a failure closes the chain.
  HRESULT JoinConfiguredDevices();
  void CloseChain();
  void PublishPins();
  void ApplyOpeningFormats();
  HRESULT UpdateDeviceList();
  HRESULT DeselectStream(std::wstring_view stream, XMLNodeImpl& list);
  void RememberSelection(std::wstring_view stream, XMLNodeImpl& list, const XMLNodeImpl& entry);

  // The property that offers the crossbar lines in front of a stream's device.
  struct LineSelector {
    std::wstring_view stream;
    std::wstring_view key;
  };
  static constexpr LineSelector kLineSelectors[] = {{L"video", L"line-in"},
                                                    {L"audio", L"audio-in"}};
  void UpdateLineIn(const LineSelector& selector, const XMLNodeImpl& device);

  // A counted capture pin, which a closing chain cannot take away from its holder.
  ComPtr<IPin> CapturePin(std::wstring_view name) const;
  IUnknown* SinkReceiver() { return sinkLink_.Get(); }

  // How the sink reaches this object's packer part without holding this object.
  const ComPtr<OwnerLink> sinkLink_ = MakeObject<OwnerLink>(*static_cast<IMReceiver_I*>(this));
  CIngrixChain chain_{GetPropsNode()};
  XMLNodePtr objectNode_;

  // Raised while the holder of the object lock may wait for the graph thread, so that the graph
  // thread stops waiting for that lock.
  std::atomic<int> detaching_ = 0;

  // Set by the first frame that the readers get after a stop. Until then the pins' connections tell
  // the input formats; from then on the frames do, which may join several inputs.
  std::atomic<bool> delivering_ = false;

  // A leaf lock over the counted copies of the chain's capture pins.
  mutable SlimLock pinsLock_;
  ComPtr<IPin> videoPin_;
  ComPtr<IPin> audioPin_;

  // Under the object lock: for each line selector, the moniker of the device whose lines it lists.
  std::array<std::wstring, std::size(kLineSelectors)> lineDevices_;

  // Under the object lock: the audio format that a client chose while nothing ran, for the next
  // open.
  std::optional<AudioProps> requestedAudio_;
};

}  // namespace zd
