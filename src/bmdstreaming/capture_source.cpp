/*
 * Keeps the current capture object running while the source has readers and passes its frames on
 * to them. A read or a newly opened reader starts the device if it is idle, and the removal of the
 * last reader closes it, both under the object lock. Property changes and checks of input formats
 * go to whichever capture object is current.
 */
#include "bmdstreaming/capture_source.h"

#include "foundation/sdk_frame.h"

namespace zd::streaming {

bool ZDDeviceBase_Capture::IsCapturing() const {
  const auto capture = Current();
  return capture && capture->GetState() == CaptureState::Capturing;
}

HRESULT ZDDeviceBase_Capture::StartOnRead() {
  // A request on a running source does not wait for the lock.
  RETURN_HR_IF(S_OK, IsCapturing());
  std::scoped_lock lock(ObjectLock());
  // The state is asked again under the lock, as two readers can both find the source idle; the
  // second then gets S_OK and does not set the device up again.
  return IsCapturing() ? S_OK : SetDeviceConfig(nullptr, nullptr);
}

HRESULT ZDDeviceBase_Capture::OnReaderRemoved(size_t readersLeft) {
  RETURN_HR_IF(S_FALSE, readersLeft > 0);
  std::scoped_lock lock(ObjectLock());
  // Another client may have opened a reader since, and found the device running.
  return HasReaders() ? S_FALSE : CloseDevice();
}

HRESULT ZDDeviceBase_Capture::OnPropsChanged(std::wstring_view name, std::wstring_view value) {
  std::scoped_lock lock(ObjectLock());
  if (const auto capture = Current()) RETURN_IF_FAILED(capture->OnPropertyChanged(name, value));
  return S_OK;
}

bool ZDDeviceBase_Capture::IsVideoFormatAccepted(FormatListType list, const VideoProps& props) {
  const auto capture = Current();
  // Only the input list is bound to the capture object, and with none selected any format passes.
  return list != FormatListType::Input || !capture || capture->IsVideoFormatSupported(props);
}

bool ZDDeviceBase_Capture::IsAudioFormatAccepted(FormatListType list, const AudioProps& props) {
  const auto capture = Current();
  return list != FormatListType::Input || !capture || capture->IsAudioFormatSupported(props);
}

void ZDDeviceBase_Capture::OnCapturedFrame(IMFrame_I& frame) {
  // Muted audio is taken off before the properties are read, so that they describe the frame as it
  // is passed on.
  if (!IsAudioEnabled()) frame.SetAudio(nullptr, 0, nullptr);
  AVProps props = FrameGetAVProps(&frame);
  SetFormatProps(&props);
  Source_PutFrame(&frame);
}

void ZDDeviceBase_Capture::RunWithProducerReleased(const std::function<void()>& step) {
  // The name keeps the result alive until the step has returned; an unnamed temporary would be
  // gone before it ran.
  const auto released = ReleaseProducer();
  step();
}

}  // namespace zd::streaming
