#include "foundation/sdk_frame.h"

#include "foundation/media_time.h"
#include "platform/com/bstr.h"
#include "platform/com/out.h"

namespace zd {
namespace {

using BytesGetter = HRESULT (STDMETHODCALLTYPE IPublicFrame::*)(uint32_t*, void**);

std::span<uint8_t> BytesOf(IUnknown* frame, BytesGetter get) {
  uint32_t size = 0;
  void* bytes = nullptr;
  if (const auto buffer = Query<IPublicFrame>(frame)) (*buffer.*get)(&size, &bytes);
  return {static_cast<uint8_t*>(bytes), bytes ? size : 0};
}

HRESULT SetSideData(IUnknown* frame, const wchar_t* name, size_t size, const void* bytes) {
  const auto internal = Query<IMFrame_I>(frame);
  RETURN_HR_IF_NULL(E_NOINTERFACE, internal);
  return internal->SetSideData(Bstr(name).Get(), static_cast<uint32_t>(size), bytes);
}

}  // namespace

AVProps FrameGetAVProps(IUnknown* frame, uint32_t* audioSamples) {
  AVProps props;
  SetOptional(audioSamples, 0);
  if (const auto internal = Query<IMFrame_I>(frame)) internal->GetAVProps(&props, audioSamples);
  return props;
}

FrameTimes FrameGetTimes(IUnknown* frame) {
  FrameTimes times;
  if (const auto internal = Query<IMFrame_I>(frame)) internal->GetTimes(&times);
  return times;
}

std::span<uint8_t> FramePicture(IUnknown* frame) {
  return BytesOf(frame, &IPublicFrame::GetVideoData);
}

std::span<uint8_t> FrameAudio(IUnknown* frame) {
  return BytesOf(frame, &IPublicFrame::GetAudioData);
}

std::span<const uint8_t> FrameGetSideData(IUnknown* frame, const wchar_t* name) {
  int32_t size = 0;
  const void* bytes = nullptr;
  if (const auto internal = Query<IMFrame_I>(frame)) {
    internal->GetSideData(Bstr(name).Get(), &size, &bytes);
  }
  if (size < 1 || !bytes) return {};
  return {static_cast<const uint8_t*>(bytes), static_cast<size_t>(size)};
}

HRESULT FrameSetSideData(IUnknown* frame, const wchar_t* name, std::span<const uint8_t> bytes) {
  // With size 0 the address would be stored as a value.
  return SetSideData(frame, name, bytes.size(), bytes.empty() ? nullptr : bytes.data());
}

std::optional<int64_t> FrameGetNamedValue(IUnknown* frame, const wchar_t* name) {
  // An absent name leaves the value untouched.
  const auto* const absent = reinterpret_cast<const void*>(kNoTime);
  int32_t size = 0;
  const void* value = absent;
  if (const auto internal = Query<IMFrame_I>(frame)) {
    internal->GetSideData(Bstr(name).Get(), &size, &value);
  }
  if (size != 0 || value == absent) return std::nullopt;
  return reinterpret_cast<int64_t>(value);
}

HRESULT FrameSetNamedValue(IUnknown* frame, const wchar_t* name, int64_t value) {
  return SetSideData(frame, name, 0, reinterpret_cast<const void*>(value));
}

HRESULT FrameQueryByName(IUnknown* frame, const wchar_t* name, IUnknown* object) {
  const auto internal = Query<IMFrame_I>(frame);
  RETURN_HR_IF_NULL(E_NOINTERFACE, internal);
  return internal->SetNamedObject(Bstr(name).Get(), object);
}

}  // namespace zd
