// A live source over capture objects: it ties readers, properties and formats to the current one.
#pragma once

#include "bmdstreaming/capture_list.h"
#include "framework/source_impl.h"

namespace zd::streaming {

class ZDDeviceBase_Capture : public IZDDeviceImpl_Capture, public IMSourceImpl, public FrameSink {
 public:
  HRESULT StartOnRead() override;
  HRESULT OnReaderOpened() override { return StartOnRead(); }
  HRESULT OnReaderRemoved(size_t readersLeft) override;

  bool IsVideoFormatAccepted(FormatListType list, const VideoProps& props) override;
  bool IsAudioFormatAccepted(FormatListType list, const AudioProps& props) override;

  // A close waits for the thread of this call, so it must not take the object lock.
  void OnCapturedFrame(IMFrame_I& frame) override;
  void RunWithProducerReleased(const std::function<void()>& step) override;

 protected:
  ZDDeviceBase_Capture() : IMSourceImpl(GetPropsNode()) {}
  ~ZDDeviceBase_Capture() = default;

  HRESULT OnPropsChanged(std::wstring_view name, std::wstring_view value) override;

 private:
  bool IsCapturing() const;
};

}  // namespace zd::streaming
