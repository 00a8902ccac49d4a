// Media Foundation, loaded when the streaming source first needs it rather than with the module, so
// that the module loads, registers and serves its other classes on a Windows without it.
#pragma once

#include "platform/com/com_ptr.h"

#include <mfobjects.h>

namespace zd::streaming {

// Loaded and started once per process, on the first call to Get from any thread, and kept until
// the process ends: the transforms that it serves may outlive every object of the module.
class MediaFoundation {
 public:
  static const MediaFoundation& Get();

  MediaFoundation(const MediaFoundation&) = delete;
  MediaFoundation& operator=(const MediaFoundation&) = delete;

  // S_OK once it is loaded and started; otherwise why it is not there, which every call below
  // answers too: HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND) on a Windows without it.
  HRESULT Status() const { return status_; }

  HRESULT CreateSample(ComPtr<IMFSample>& sample) const;
  HRESULT CreateMediaType(ComPtr<IMFMediaType>& type) const;
  HRESULT CreateAlignedMemoryBuffer(DWORD size, DWORD alignment,
                                    ComPtr<IMFMediaBuffer>& buffer) const;

 private:
  MediaFoundation();
  HRESULT Load();

  using CreateSampleFunction = HRESULT(WINAPI*)(IMFSample**);
  using CreateMediaTypeFunction = HRESULT(WINAPI*)(IMFMediaType**);
  using CreateBufferFunction = HRESULT(WINAPI*)(DWORD, DWORD, IMFMediaBuffer**);

  CreateSampleFunction createSample_ = nullptr;
  CreateMediaTypeFunction createMediaType_ = nullptr;
  CreateBufferFunction createAlignedMemoryBuffer_ = nullptr;
  HRESULT status_ = E_UNEXPECTED;
};

}  // namespace zd::streaming
