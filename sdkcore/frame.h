// The frame object. Its picture never moves; all else is guarded by its lock.
#pragma once

#include "platform/com/object.h"
#include "sdkcore/frame_content.h"
#include "sdkcore/reserved_slots.h"

namespace zd::core {

// Only the frames of this DLL answer it.
inline constexpr IID kOwnFrameId = MakeGuid("6C0B7E54-31D8-4F6A-8B27-E94A1D5C03F8");

class Frame : public ComObjectRoot, public FrameInterfaces {
 public:
  using Interfaces = InterfaceMap<IMFrame_I, IFrameBuffer, IPublicFrame,
                                  InterfaceAlias<IMFrame_I, kOwnFrameId>, FreeThreadedMarshaler>;

  explicit Frame(FrameContent&& content);
  ~Frame();

  // Empty for an object that is not a frame of this DLL.
  static ComPtr<Frame> Behind(IUnknown* object);

  bool RefusesInterface(REFIID id) const;

  void SetOwnerProcessId(uint32_t processId) { ownerProcessId_ = processId; }
  // Shares the picture and the audio with the frame.
  FrameContent Content() const;

  // IMFrame_I
  STDMETHODIMP GetOwnerProcessId(uint32_t* processId) override;
  STDMETHODIMP GetAVProps(AVProps* props, uint32_t* audioSamples) override;
  STDMETHODIMP SetAVProps(const AVProps* props, uint32_t reserved) override;
  STDMETHODIMP GetTimes(FrameTimes* times) override;
  STDMETHODIMP SetTimes(const FrameTimes* times) override;
  STDMETHODIMP GetBufferInfo(FrameBufferInfo* info) override;
  STDMETHODIMP GetAudioBuffer(uint32_t* size, void** bytes) override;
  STDMETHODIMP SetAudio(const AudioProps* props, uint32_t size, const void* bytes) override;
  STDMETHODIMP GetVideoBuffer(uint32_t* size, void** bytes) override;
  STDMETHODIMP CopyFrame(IUnknown** copy, CopyKind kind, uint32_t reserved) override;
  STDMETHODIMP GetSideData(BSTR name, int32_t* size, const void** bytes) override;
  STDMETHODIMP SetSideData(BSTR name, uint32_t size, const void* bytes) override;
  STDMETHODIMP SetNamedObject(BSTR name, IUnknown* object) override;
  STDMETHODIMP GetPropertyText(BSTR name, BSTR* text) override;
  STDMETHODIMP SetPropertyText(BSTR name, BSTR text) override;
  STDMETHODIMP NotifyFrameTaken() override;

  // IPublicFrame and IFrameBuffer
  STDMETHODIMP GetAVProps(AVProps* props) override;
  STDMETHODIMP SetAVProps(const AVProps* props) override;
  STDMETHODIMP GetAudioData(uint32_t* size, void** bytes) override;
  STDMETHODIMP GetVideoData(uint32_t* size, void** bytes) override;
  STDMETHODIMP CloneFrame(IPublicFrame** copy, CopyKind kind, uint32_t reserved) override;
  STDMETHODIMP GetVideoBufferObject(FrameView view, const RECT* rectangle,
                                    IPublicFrame** frame) override;
  STDMETHODIMP WriteAudio(uint32_t size, const void* bytes) override;
  STDMETHODIMP GetContent(FrameTimes* times, AVProps* props, uint32_t* videoSize, void** video,
                          uint32_t* audioSize, void** audio) override;

 private:
  uint32_t AudioSamples() const;

  mutable SlimLock lock_;
  FrameContent content_;
  std::atomic<uint32_t> ownerProcessId_ = GetCurrentProcessId();
};

// The content of a copy of any frame. Throws ComError.
FrameContent CopiedContent(IUnknown* frame, CopyKind kind, FourCC fourcc = 0);

}  // namespace zd::core
