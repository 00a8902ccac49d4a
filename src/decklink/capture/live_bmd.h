// The live source for DeckLink cards. Its methods are in three files: live_bmd.cpp has its life and
// the running input, live_bmd_devices.cpp the choice of card and line, and live_bmd_formats.cpp the
// choice of format.
#pragma once

#include "decklink/capture/card_input.h"
#include "decklink/capture/card_selection.h"
#include "decklink/capture/deck_control_impl.h"
#include "decklink/capture/deck_events.h"
#include "decklink/capture/frame_builder.h"
#include "framework/card_source.h"

namespace zd::decklink::capture {

// The driver holds references to it while it captures, so only a close lets it go.
class CCoZDLiveBMD : public CardSource,
                     public IDeckLinkInputCallback,
                     public IDeckLinkMemoryAllocatorFrame,
                     public IMDeckControlImpl,
                     public DeckEvents {
 public:
  using Interfaces =
      CardSourceInterfaces<IMDeckControl, IDeckLinkInputCallback, IDeckLinkMemoryAllocator,
                           IDeckLinkDeckControlStatusCallback>;

  CCoZDLiveBMD();
  // Fails without the card driver, but not without cards.
  HRESULT FinalConstruct();

  // IZDDevice
  STDMETHODIMP GetDeviceCount(DeviceType type, int32_t* count) override;
  STDMETHODIMP GetDeviceAt(DeviceType type, int32_t index, BSTR* name, int32_t* busy) override;
  STDMETHODIMP SetDevice(DeviceType type, int32_t index, BSTR props) override;
  STDMETHODIMP GetDevice(DeviceType type, int32_t* index, BSTR* name) override;
  STDMETHODIMP ShowDeviceProperties(DeviceType type, BSTR page, void* reserved) override;
  STDMETHODIMP SetDeviceConfig(BSTR config, BSTR props) override;
  STDMETHODIMP GetDeviceObject(DeviceType type, IUnknown** object) override;

  // IMDevice_I
  STDMETHODIMP CheckDeviceList(void* reserved1, void* reserved2, BSTR devicePath) override;

  // IMObject_I
  STDMETHODIMP CloseObject() override;
  STDMETHODIMP SetObjectReceiver(IUnknown* receiver, BOOL keepOpen) override;
  STDMETHODIMP GetInnerObject(BSTR name, IUnknown** object) override;

  // IZDFormat
  STDMETHODIMP SetVideoFormat(FormatListType list, const VideoProps* props) override;

  // IDeckLinkInputCallback
  HRESULT VideoInputFormatChanged(uint32_t events, IDeckLinkDisplayMode* mode,
                                  uint32_t signalFlags) override;
  HRESULT VideoInputFrameArrived(IDeckLinkVideoInputFrame* video,
                                 IDeckLinkAudioInputPacket* audio) override;

 private:
  // The deck has a command of that name too.
  using CardSource::StartCapture;

  HRESULT StartCard() override;
  void StopCard() override;
  std::unique_lock<CRWSynchroLiteCS> LockUnlessClosing();
  void ProcessInputFrame(const Arrival& arrival);

  uint32_t DeckVideoFormat() const override;
  HRESULT FireDeckEvent(std::wstring_view name, std::wstring_view parameter) override;

  HRESULT OnPropsChanged(std::wstring_view name, std::wstring_view value) override;
  HRESULT SelectDevice(std::wstring_view path, XMLNodeImpl& config, BSTR* entryXml) override;
  void PreselectCard(int32_t index);
  HRESULT SetCard(int32_t index, std::wstring_view props);
  // Under the object lock, with the input closed. A line that is given wins over the stored one.
  void SwitchToCard(int32_t index, const std::optional<std::wstring>& line = {});
  void ApplyStoredInput(const std::optional<std::wstring>& line);
  void ApplyChoice(std::wstring_view property, std::wstring_view value);
  void ApplyConfiguration(const XMLNodeImpl& properties);
  void StoreInput();

  bool IsVideoFormatAccepted(FormatListType list, const VideoProps& props) override;
  bool IsAudioFormatAccepted(FormatListType list, const AudioProps& props) override;
  bool ApplyVideoFormat(FormatListType list, const VideoProps& props) override;
  HRESULT SetInputFormat(const VideoProps* props, bool detectionChanged);
  // Whether the signal decides the format, whatever the client chooses.
  bool FollowsSignal() const;

  CardSelection cards_;
  ArrivalPairing pairing_;
  FrameBuilder builder_;

  // Under the object lock.
  CardInput input_;
  PixelFormat pixelFormat_ = PixelFormat::None;
  std::optional<DetectedSignal> reopeningFor_;

  // These change under the object lock, and any thread may read them.
  std::atomic<bool> autoFormat_ = true;  // The client has chosen no input format.
  std::atomic<DisplayMode> displayMode_ = DisplayMode::None;
  std::atomic<DisplayMode> detectedMode_ = DisplayMode::None;
};

}  // namespace zd::decklink::capture
