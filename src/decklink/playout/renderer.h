// The COM class that plays a client's frames out on a DeckLink card.
#pragma once

#include "decklink/common/card_list.h"
#include "decklink/playout/output_port.h"
#include "framework/device_object.h"
#include "interfaces/receiver.h"
#include "media/playout/frame_intake.h"

namespace zd::decklink::playout {

// Clients reach it through IZDReceiver, the card through the callback and allocator interfaces.
// Frames and device calls all end in port_, while this class keeps the card list and the queue in
// front of the port.
class CCoZDRendererBMD : public DeviceObject, public IZDReceiver, public CardCallbacks {
 public:
  using Interfaces = DeviceInterfaces<IZDReceiver, IDeckLinkVideoOutputCallback,
                                      IDeckLinkAudioOutputCallback, IDeckLinkMemoryAllocator>;

  CCoZDRendererBMD();
  HRESULT FinalConstruct();
  // Runs before the members are destroyed, while the queue's callback still has a whole object to
  // call.
  void FinalRelease() { port_.Stop(); }

  STDMETHODIMP GetDeviceCount(DeviceType type, int32_t* count) override;
  STDMETHODIMP GetDeviceAt(DeviceType type, int32_t index, BSTR* name, int32_t* busy) override;
  STDMETHODIMP SetDevice(DeviceType type, int32_t index, BSTR props) override;
  STDMETHODIMP GetDevice(DeviceType type, int32_t* index, BSTR* name) override;
  STDMETHODIMP ShowDeviceProperties(DeviceType type, BSTR page, void* reserved) override;
  STDMETHODIMP SetDeviceConfig(BSTR config, BSTR props) override;
  STDMETHODIMP CloseDevice() override;
  STDMETHODIMP GetDeviceObject(DeviceType type, IUnknown** object) override;

  STDMETHODIMP ReceiveFrame(IMFrame_I* frame, int64_t timeout, BSTR hints) override;

  bool IsVideoFormatAccepted(FormatListType list, const VideoProps& props) override;
  bool IsAudioFormatAccepted(FormatListType list, const AudioProps& props) override;

 protected:
  HRESULT OnPropsChanged(std::wstring_view name, std::wstring_view value) override;

 private:
  void InitDeviceList();
  // Clients pass any number, so negative ones are refused as well. The signed size keeps -1 from
  // being compared as a huge unsigned value.
  bool IsListed(int32_t index) const { return index >= 0 && index < std::ssize(cards_); }
  bool IsSelected(const ListedCard& listed) const;

  // S_FALSE when the queue had no room for the frame.
  HRESULT QueueOrPlay(IFrameBuffer& frame);
  HRESULT OnQueueItem(IFrameBuffer& frame);
  HRESULT ProcessFrame(IFrameBuffer& frame);

  std::vector<ListedCard> cards_;  // Never changes after creation.
  FrameIntake intake_;
  // Declared before port_, which keeps a reference to it: built earlier and destroyed later.
  CDeqActive<IFrameBuffer> queue_;
  OutputPort port_;
};

}  // namespace zd::decklink::playout
