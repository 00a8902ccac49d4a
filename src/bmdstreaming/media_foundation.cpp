#include "bmdstreaming/media_foundation.h"

#include <mfapi.h>

namespace zd::streaming {
namespace {

constexpr wchar_t kLibrary[] = L"mfplat.dll";
constexpr ULONG kVersion = 0x20070;

using StartupFunction = HRESULT(WINAPI*)(ULONG, DWORD);

// Null when the library lacks it.
template <class Function>
Function Entry(HMODULE library, const char* name) {
  // Through the generic function type, which any other may be cast from without a warning.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

}  // namespace

const MediaFoundation& MediaFoundation::Get() {
  static const MediaFoundation loaded;
  return loaded;
}

MediaFoundation::MediaFoundation() { status_ = Load(); }

// The library is never freed and the start-up has no matching shutdown, as the process may go on
// using what the transforms made until it ends.
HRESULT MediaFoundation::Load() {
  const HMODULE library = LoadLibraryExW(kLibrary, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  RETURN_LAST_ERROR_IF(!library);

  const auto startup = Entry<StartupFunction>(library, "MFStartup");
  createSample_ = Entry<CreateSampleFunction>(library, "MFCreateSample");
  createMediaType_ = Entry<CreateMediaTypeFunction>(library, "MFCreateMediaType");
  createAlignedMemoryBuffer_ = Entry<CreateBufferFunction>(library, "MFCreateAlignedMemoryBuffer");
  RETURN_HR_IF(HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND),
               !startup || !createSample_ || !createMediaType_ || !createAlignedMemoryBuffer_);
  return startup(kVersion, MFSTARTUP_FULL);
}

HRESULT MediaFoundation::CreateSample(ComPtr<IMFSample>& sample) const {
  RETURN_IF_FAILED(status_);
  return createSample_(sample.Put());
}

HRESULT MediaFoundation::CreateMediaType(ComPtr<IMFMediaType>& type) const {
  RETURN_IF_FAILED(status_);
  return createMediaType_(type.Put());
}

HRESULT MediaFoundation::CreateAlignedMemoryBuffer(DWORD size, DWORD alignment,
                                                   ComPtr<IMFMediaBuffer>& buffer) const {
  RETURN_IF_FAILED(status_);
  return createAlignedMemoryBuffer_(size, alignment, buffer.Put());
}

}  // namespace zd::streaming
