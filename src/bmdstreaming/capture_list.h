// IZDDevice over a list of capture objects, of which one is current.
#pragma once

#include "bmdstreaming/capture_base.h"
#include "foundation/locked_ptr.h"
#include "framework/device_object.h"

#include <vector>

namespace zd::streaming {

using CaptureList = std::vector<ComPtr<MCaptureBase>>;

class IZDDeviceImpl_Capture : public DeviceObject {
 public:
  STDMETHODIMP GetDeviceCount(DeviceType type, int32_t* count) override;
  STDMETHODIMP GetDeviceAt(DeviceType type, int32_t index, BSTR* name, int32_t* busy) override;
  STDMETHODIMP SetDevice(DeviceType type, int32_t index, BSTR props) override;
  STDMETHODIMP GetDevice(DeviceType type, int32_t* index, BSTR* name) override;
  STDMETHODIMP SetDeviceConfig(BSTR config, BSTR props) override;
  STDMETHODIMP CloseDevice() override;

  // Before any part that a capture thread uses is destroyed.
  void FinalRelease();

 protected:
  ~IZDDeviceImpl_Capture() = default;

  // Once, during creation. The first device that can be selected becomes current.
  void SetCaptures(CaptureList captures);

  // Recursive, and taken before a capture object's own lock.
  CRWSynchroLiteCS& ObjectLock() { return objectLock_; }
  // Neither takes the object lock.
  ComPtr<MCaptureBase> Current() const { return current_.Get(); }
  bool IsAudioEnabled() const { return audioEnabled_; }

 private:
  bool IsListed(int32_t index) const { return index >= 0 && index < std::ssize(captures_); }
  int32_t IndexOf(std::wstring_view name) const;

  HRESULT SelectVideo(int32_t index, std::wstring_view props);
  HRESULT SelectAudio(int32_t index);

  CRWSynchroLiteCS objectLock_;
  CaptureList captures_;
  LockedPtr<MCaptureBase> current_;
  std::atomic<bool> audioEnabled_ = false;
};

}  // namespace zd::streaming
