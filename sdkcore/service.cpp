/*
 * Answers the service's calls from the state shared through TheCore(). Each frame method passes
 * NewFrame a lambda that builds the content; NewFrame checks the out pointer, then the core's
 * faults, and only then runs it, so a fault outranks an error in the other arguments. Save and
 * Load make the same check themselves before they touch the settings.
 */
#include "sdkcore/service.h"

#include "foundation/pixel_format.h"
#include "platform/com/bstr.h"
#include "platform/com/out.h"
#include "sdkcore/new_frame.h"

namespace zd::core {
namespace {

FrameContent BlankContent(uint32_t videoBytes, uint32_t audioBytes = 0) {
  return {.picture = TheCore().pictures.Take(videoBytes), .audio = NewAudio(audioBytes, nullptr)};
}

}  // namespace

bool Service::RefusesInterface(REFIID id) const { return TheCore().faults.Withholds(id); }

HRESULT Service::CopyForOutput(IUnknown* frame, IUnknown** copy, uint32_t) {
  return NewFrame(CoreCall::CopyForOutput, copy,
                  [&] { return CopiedContent(frame, CopyKind::ReaderCopy); });
}

HRESULT Service::CloneFrame(IUnknown* frame, IUnknown** copy, CopyKind kind, FourCC fourcc) {
  return NewFrame(CoreCall::Copy, copy, [&] { return CopiedContent(frame, kind, fourcc); });
}

HRESULT Service::CreateFrameFromBytes(const VideoProps* props, const void* picture, void*, void*,
                                      IUnknown** frame, void*) {
  return NewFrame(CoreCall::CreateFrameFromBytes, frame, [&] {
    if (!props || !picture) throw ComError(E_POINTER);
    const int64_t size = PictureBytes(*props);
    // A negative height is legitimate and means rows stored top down, so the width alone gets its
    // own test.
    if (props->width <= 0 || size <= 0) throw ComError(E_INVALIDARG);
    return FrameContent{.props = {.video = *props}, .picture = NewPicture(size, picture)};
  });
}

HRESULT Service::CreateFrame(uint32_t videoBytes, IUnknown** frame) {
  return NewFrame(CoreCall::CreateFrame, frame, [&] { return BlankContent(videoBytes); });
}

HRESULT Service::CreateBuffer(uint32_t videoBytes, uint32_t, IUnknown** frame) {
  return NewFrame(CoreCall::CreateBuffer, frame, [&] { return BlankContent(videoBytes); });
}

HRESULT Service::CreateFrameBuffer(uint32_t videoBytes, uint32_t audioBytes, uint32_t,
                                   IFrameBuffer** frame) {
  return NewFrame(CoreCall::CreateFrameBuffer, frame,
                  [&] { return BlankContent(videoBytes, audioBytes); });
}

HRESULT Service::Save(BSTR keyPath, BSTR text) try {
  RETURN_HR_IF_NULL(E_POINTER, keyPath);
  RETURN_IF_FAILED(TheCore().faults.Check(CoreCall::SaveSettings));
  TheCore().settings.Save({keyPath, std::wstring(TextView(text))});
  return S_OK;
}
// Exceptions, such as a failed allocation, must not cross a COM boundary, so they leave as an
// HRESULT.
CATCH_RETURN()

HRESULT Service::Load(BSTR keyPath, BSTR* text) try {
  // Cleared first, so that a caller who passes text finds null after each early return below.
  SetOptional(text, nullptr);
  RETURN_HR_IF(E_POINTER, !keyPath || !text);
  // A fault of S_FALSE hands the text out all the same.
  const HRESULT result = TheCore().faults.Check(CoreCall::LoadSettings);
  RETURN_IF_FAILED(result);
  const auto found = TheCore().settings.Load(keyPath);
  // A key path saved with an empty text is still found; S_FALSE means that nothing is stored under
  // it.
  RETURN_HR_IF(S_FALSE, !found);
  SetOptionalOut(text, *found);
  return result;
}
CATCH_RETURN()

}  // namespace zd::core
