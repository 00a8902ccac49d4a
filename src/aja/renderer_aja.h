// The renderer for AJA cards. Each card channel with an output is one of its devices.
#pragma once

#include "aja/output.h"
#include "framework/active_queue.h"
#include "framework/device_object.h"
#include "interfaces/receiver.h"
#include "media/playout/frame_intake.h"

namespace zd::aja {

class CCoZDRendererAJA : public DeviceObject, public IZDReceiver {
 public:
  using Interfaces = DeviceInterfaces<IZDReceiver>;

  HRESULT FinalConstruct();
  void FinalRelease() { CloseDevice(); }

  STDMETHODIMP GetDeviceCount(DeviceType type, int32_t* count) override;
  STDMETHODIMP GetDeviceAt(DeviceType type, int32_t index, BSTR* name, int32_t* busy) override;
  STDMETHODIMP SetDevice(DeviceType type, int32_t index, BSTR props) override;
  STDMETHODIMP GetDevice(DeviceType type, int32_t* index, BSTR* name) override;
  STDMETHODIMP SetDeviceConfig(BSTR, BSTR) override { return S_FALSE; }
  STDMETHODIMP CloseDevice() override;

  STDMETHODIMP ReceiveFrame(IMFrame_I* frame, int64_t timeout, BSTR hints) override;

 private:
  struct Output {
    std::wstring name;
    std::unique_ptr<AJARenderer> engine;  // Null when the card could not be opened.
  };

  bool IsVideoFormatAccepted(FormatListType list, const VideoProps& props) override;
  bool IsAudioFormatAccepted(FormatListType list, const AudioProps& props) override;

  void EnumerateOutputs();
  bool IsOutputIndex(int32_t index) const { return index >= 0 && index < std::ssize(outputs_); }
  AJARenderer* CurrentEngine() const;
  void CloseOutput();
  // On the queue's worker, or on the client's thread when nothing is queued.
  HRESULT OnQueueItem(IMFrame_I& frame);

  std::vector<Output> outputs_;  // Does not change once the object has been created.
  // Exclusive for puts too, since any of them may restart the engine.
  CRWSynchroLiteCS rendererLock_;
  std::atomic<int32_t> current_ = 0;  // Changes under the lock.
  FrameIntake intake_;
  CDeqActive<IMFrame_I> queue_{[this](IMFrame_I* frame, int32_t) { return OnQueueItem(*frame); }};
};

}  // namespace zd::aja
