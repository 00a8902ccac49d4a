// Making, copying and reading the SDK core's frames. A frame may be passed as any of its
// interfaces.
#pragma once

#include "foundation/sdk_service.h"
#include "interfaces/results.h"
#include "platform/com/com_ptr.h"

#include <optional>
#include <span>

namespace zd {

// A new frame with room for a picture.
template <class Interface>
HRESULT CreateFrameBuffer(int64_t videoBytes, ComPtr<Interface>& frame) {
  RETURN_HR_IF(E_INVALIDARG, videoBytes < 0 || videoBytes > UINT32_MAX);
  ISdkService* service = GetSdkServiceObject();
  RETURN_HR_IF_NULL(kErrorNoSdkCore, service);
  ComPtr<IUnknown> created;
  RETURN_IF_FAILED(service->CreateFrame(static_cast<uint32_t>(videoBytes), created.Put()));
  frame = created.As<Interface>();
  return frame ? S_OK : E_NOINTERFACE;
}

// A copy of a frame, in another pixel format when one is named.
template <class Interface>
HRESULT CreateSdkFrame(IUnknown* source, ComPtr<Interface>& copy, CopyKind kind,
                       FourCC fourcc = 0) {
  RETURN_HR_IF_NULL(E_INVALIDARG, source);
  ISdkService* service = GetSdkServiceObject();
  RETURN_HR_IF_NULL(kErrorNoSdkCore, service);
  ComPtr<IUnknown> created;
  RETURN_IF_FAILED(service->CloneFrame(source, created.Put(), kind, fourcc));
  copy = created.As<Interface>();
  return copy ? S_OK : E_NOINTERFACE;
}

// The readers answer zeros, or nothing, for an object that is no frame.
AVProps FrameGetAVProps(IUnknown* frame, uint32_t* audioSamples = nullptr);
FrameTimes FrameGetTimes(IUnknown* frame);
std::span<uint8_t> FramePicture(IUnknown* frame);
std::span<uint8_t> FrameAudio(IUnknown* frame);

// The bytes belong to the frame and are valid until that name is next set.
std::span<const uint8_t> FrameGetSideData(IUnknown* frame, const wchar_t* name);
HRESULT FrameSetSideData(IUnknown* frame, const wchar_t* name, std::span<const uint8_t> bytes);

std::optional<int64_t> FrameGetNamedValue(IUnknown* frame, const wchar_t* name);
HRESULT FrameSetNamedValue(IUnknown* frame, const wchar_t* name, int64_t value);

// Attaches an object to the frame under a name.
HRESULT FrameQueryByName(IUnknown* frame, const wchar_t* name, IUnknown* object);

}  // namespace zd
