#include "sdkcore/frame.h"

#include "foundation/media_time.h"
#include "platform/com/bstr.h"
#include "platform/com/out.h"
#include "sdkcore/new_frame.h"
#include "sdkcore/picture_view.h"

namespace zd::core {
namespace {

void Describe(const SharedBytes& data, uint32_t* size, void** address) {
  SetOptional(size, static_cast<uint32_t>(data.bytes.size()));
  SetOptional(address, data.bytes.data());
}

}  // namespace

FrameContent CopiedContent(IUnknown* frame, CopyKind kind, FourCC fourcc) {
  if (!frame) throw ComError(E_POINTER);
  const ComPtr<Frame> own = Frame::Behind(frame);
  FrameContent content = own ? own->Content() : ImportContent(frame);
  Separate(content, kind, fourcc);
  return content;
}

Frame::Frame(FrameContent&& content) : content_(std::move(content)) { ++TheCore().liveFrames; }

Frame::~Frame() { --TheCore().liveFrames; }

ComPtr<Frame> Frame::Behind(IUnknown* object) {
  return static_cast<Frame*>(Query<IMFrame_I>(object, kOwnFrameId).Get());
}

bool Frame::RefusesInterface(REFIID id) const { return TheCore().faults.Withholds(id); }

FrameContent Frame::Content() const {
  std::shared_lock lock(lock_);
  return content_;
}

uint32_t Frame::AudioSamples() const {
  const int32_t blockBytes = AudioBlockBytes(content_.props.audio);
  return blockBytes ? static_cast<uint32_t>(content_.audio.bytes.size() / blockBytes) : 0;
}

HRESULT Frame::GetOwnerProcessId(uint32_t* processId) {
  RETURN_HR_IF_NULL(E_POINTER, processId);
  *processId = ownerProcessId_;
  return S_OK;
}

HRESULT Frame::NotifyFrameTaken() {
  ++TheCore().framesTaken;
  return S_OK;
}

HRESULT Frame::GetAVProps(AVProps* props, uint32_t* audioSamples) {
  RETURN_HR_IF_NULL(E_POINTER, props);
  std::shared_lock lock(lock_);
  *props = content_.props;
  SetOptional(audioSamples, AudioSamples());
  return S_OK;
}

HRESULT Frame::GetAVProps(AVProps* props) { return GetAVProps(props, nullptr); }

HRESULT Frame::SetAVProps(const AVProps* props) {
  RETURN_HR_IF_NULL(E_POINTER, props);
  std::scoped_lock lock(lock_);
  content_.props = *props;
  return S_OK;
}

HRESULT Frame::SetAVProps(const AVProps* props, uint32_t) { return SetAVProps(props); }

HRESULT Frame::GetTimes(FrameTimes* times) {
  RETURN_HR_IF_NULL(E_POINTER, times);
  return GetContent(times, nullptr, nullptr, nullptr, nullptr, nullptr);
}

HRESULT Frame::SetTimes(const FrameTimes* times) {
  RETURN_HR_IF_NULL(E_POINTER, times);
  std::scoped_lock lock(lock_);
  content_.times = *times;
  return S_OK;
}

HRESULT Frame::GetBufferInfo(FrameBufferInfo* info) {
  RETURN_HR_IF_NULL(E_POINTER, info);
  std::shared_lock lock(lock_);
  *info = {.times = content_.times, .props = content_.props, .audioSamples = AudioSamples()};
  Describe(content_.picture, &info->videoBytes, &info->video);
  Describe(content_.audio, &info->audioBytes, &info->audio);
  return S_OK;
}

HRESULT Frame::GetContent(FrameTimes* times, AVProps* props, uint32_t* videoSize, void** video,
                          uint32_t* audioSize, void** audio) {
  std::shared_lock lock(lock_);
  SetOptional(times, content_.times);
  SetOptional(props, content_.props);
  Describe(content_.picture, videoSize, video);
  Describe(content_.audio, audioSize, audio);
  return S_OK;
}

HRESULT Frame::GetVideoData(uint32_t* size, void** bytes) {
  RETURN_HR_IF_NULL(E_POINTER, bytes);
  Describe(content_.picture, size, bytes);
  return S_OK;
}

HRESULT Frame::GetVideoBuffer(uint32_t* size, void** bytes) { return GetVideoData(size, bytes); }

HRESULT Frame::GetAudioData(uint32_t* size, void** bytes) {
  RETURN_HR_IF_NULL(E_POINTER, bytes);
  return GetContent(nullptr, nullptr, nullptr, nullptr, size, bytes);
}

HRESULT Frame::GetAudioBuffer(uint32_t* size, void** bytes) { return GetAudioData(size, bytes); }

// New audio always goes into another block: the bytes may lie in the old one, and another thread
// may be copying that.
HRESULT Frame::SetAudio(const AudioProps* props, uint32_t size, const void* bytes) try {
  SharedBytes audio = NewAudio(size, bytes);
  std::scoped_lock lock(lock_);
  std::swap(content_.audio, audio);
  content_.props.audio = props ? *props : AudioProps{};
  return S_OK;
}
CATCH_RETURN()

HRESULT Frame::WriteAudio(uint32_t size, const void* bytes) try {
  SharedBytes audio = NewAudio(size, bytes);
  std::scoped_lock lock(lock_);
  std::swap(content_.audio, audio);
  return S_OK;
}
CATCH_RETURN()

HRESULT Frame::GetSideData(BSTR name, int32_t* size, const void** bytes) {
  RETURN_HR_IF(E_POINTER, !name || !size || !bytes);
  *size = 0;
  if (TextView(name) == kValuePictureBase && content_.picture.block) {
    *bytes = content_.picture.block->data();
    return S_OK;
  }
  std::shared_lock lock(lock_);
  const SideData* data = content_.sideData.Lookup(name);
  RETURN_HR_IF_NULL(S_FALSE, data);
  *size = static_cast<int32_t>(data->bytes.size());
  *bytes = data->bytes.empty() ? data->value : data->bytes.data();
  return S_OK;
}

HRESULT Frame::SetSideData(BSTR name, uint32_t size, const void* bytes) try {
  RETURN_HR_IF(E_POINTER, !name || (size != 0 && !bytes));
  RETURN_HR_IF(E_OUTOFMEMORY, size > BlockPool::kLargestBlock);
  const auto* first = static_cast<const uint8_t*>(bytes);
  SideData data = size ? SideData{.bytes = {first, first + size}} : SideData{.value = bytes};
  std::scoped_lock lock(lock_);
  content_.sideData.Set(name, std::move(data));
  return S_OK;
}
CATCH_RETURN()

HRESULT Frame::SetNamedObject(BSTR name, IUnknown* object) try {
  RETURN_HR_IF_NULL(E_POINTER, name);
  // Released after the lock, since the object's end may lead back here.
  std::optional<ComPtr<IUnknown>> displaced;
  std::scoped_lock lock(lock_);
  displaced = content_.objects.Set(name, object);
  return S_OK;
}
CATCH_RETURN()

HRESULT Frame::GetPropertyText(BSTR name, BSTR* text) try {
  SetOptional(text, nullptr);
  RETURN_HR_IF(E_POINTER, !name || !text);
  std::shared_lock lock(lock_);
  const std::wstring* found = content_.texts.Lookup(name);
  RETURN_HR_IF_NULL(S_FALSE, found);
  SetOptionalOut(text, *found);
  return S_OK;
}
CATCH_RETURN()

HRESULT Frame::SetPropertyText(BSTR name, BSTR text) try {
  RETURN_HR_IF_NULL(E_POINTER, name);
  std::scoped_lock lock(lock_);
  content_.texts.Set(name, std::wstring(TextView(text)));
  return S_OK;
}
CATCH_RETURN()

HRESULT Frame::CopyFrame(IUnknown** copy, CopyKind kind, uint32_t) {
  return NewFrame(CoreCall::Copy, copy, [&] { return CopiedContent(Unknown(), kind); });
}

HRESULT Frame::CloneFrame(IPublicFrame** copy, CopyKind kind, uint32_t) {
  return NewFrame(CoreCall::Copy, copy, [&] { return CopiedContent(Unknown(), kind); });
}

HRESULT Frame::GetVideoBufferObject(FrameView view, const RECT* rectangle, IPublicFrame** frame) {
  return NewFrame(CoreCall::View, frame, [&] {
    FrameContent content = CopiedContent(Unknown(), CopyKind::Relabel);
    if (view == FrameView::Crop && rectangle) {
      NarrowToRectangle(content, *rectangle);
    } else if (view == FrameView::FirstField || view == FrameView::SecondField) {
      NarrowToField(content, view);
    } else {
      throw ComError(E_INVALIDARG);
    }
    return content;
  });
}

}  // namespace zd::core
