// The frames that sources deliver and renderers take. The SDK core makes them; each frame answers
// all three interfaces and may be used from any thread. Out arguments marked ? may be null.
#pragma once

#include "declare.h"
#include "media_types.h"

namespace zd {

// Every copy carries props, times, picture, audio, side data, texts and objects, and all but the
// picture can be changed without touching the source.
enum class CopyKind : uint32_t {
  Repeat = 0x11,       // Has its own picture.
  Relabel = 0x12,      // May share the picture.
  Duplicate = 0x302,   // May share the picture; has neither audio nor audio props.
  Writable = 0x311,    // Has its own picture, converted when a pixel format is named.
  ReaderCopy = 0x312,  // Has its own picture.
};

// A view shares its parent's picture and keeps it alive.
enum class FrameView : int32_t { Crop = -1, FirstField = 1, SecondField = 2 };

struct FrameBufferInfo {
  uint64_t reserved0 = 0;
  FrameTimes times;
  AVProps props;
  uint32_t reserved1 = 0;
  uint32_t videoBytes = 0;
  void* video = nullptr;
  void* audio = nullptr;
  uint32_t audioBytes = 0;
  uint32_t audioSamples = 0;
  uint64_t reserved2[2] = {};
};

static_assert(sizeof(FrameBufferInfo) == 2248 && offsetof(FrameBufferInfo, times) == 8 &&
              offsetof(FrameBufferInfo, props) == 56 &&
              offsetof(FrameBufferInfo, videoBytes) == 2204 &&
              offsetof(FrameBufferInfo, video) == 2208 &&
              offsetof(FrameBufferInfo, audio) == 2216 &&
              offsetof(FrameBufferInfo, audioBytes) == 2224 &&
              offsetof(FrameBufferInfo, audioSamples) == 2228);

// Side data that holds bytes.
inline constexpr wchar_t kSideDataVanc[] = L"VANC";
inline constexpr wchar_t kSideDataCea608[] = L"C608";
inline constexpr wchar_t kSideDataCea708[] = L"C708";
inline constexpr wchar_t kSideDataAtscCaptions[] = L"GA94";

// Side data that holds a 64-bit value.
inline constexpr wchar_t kValueCaptureTime[] = L"crtm";
inline constexpr wchar_t kValueHardwareTime[] = L"hwtm";
inline constexpr wchar_t kValueTimeSincePut[] = L"AFPT";
inline constexpr wchar_t kValueTimeWaited[] = L"WAIT";
inline constexpr wchar_t kValuePictureBase[] = L"__vptr_";

}  // namespace zd

ZD_INTERFACE(IMFrame_I, IUnknown, "4F377000-473F-4AD5-A5C2-428FE0C8E03E") {
  STDMETHOD(GetOwnerProcessId)(uint32_t* processId) = 0;
  STDMETHOD(GetAVProps)(zd::AVProps* props, uint32_t* audioSamples /*?*/) = 0;
  // Setting props never moves, resizes or clears the picture or the audio.
  STDMETHOD(SetAVProps)(const zd::AVProps* props, uint32_t reserved) = 0;
  STDMETHOD(GetTimes)(zd::FrameTimes* times) = 0;
  STDMETHOD(SetTimes)(const zd::FrameTimes* times) = 0;
  STDMETHOD(Reserved8)() = 0;
  STDMETHOD(GetBufferInfo)(zd::FrameBufferInfo* info) = 0;
  STDMETHOD(GetAudioBuffer)(uint32_t* size /*?*/, void** bytes) = 0;
  STDMETHOD(Reserved11)() = 0;
  STDMETHOD(Reserved12)() = 0;
  STDMETHOD(Reserved13)() = 0;
  // Replaces the audio and its props. Null bytes give silence; (null, 0, null) removes the audio.
  STDMETHOD(SetAudio)(const zd::AudioProps* props, uint32_t size, const void* bytes) = 0;
  STDMETHOD(Reserved15)() = 0;
  STDMETHOD(Reserved16)() = 0;
  STDMETHOD(Reserved17)() = 0;
  STDMETHOD(Reserved18)() = 0;
  STDMETHOD(Reserved19)() = 0;
  STDMETHOD(Reserved20)() = 0;
  STDMETHOD(GetVideoBuffer)(uint32_t* size /*?*/, void** bytes) = 0;
  STDMETHOD(Reserved22)() = 0;
  STDMETHOD(Reserved23)() = 0;
  STDMETHOD(Reserved24)() = 0;
  STDMETHOD(CopyFrame)(IUnknown** copy, zd::CopyKind kind, uint32_t reserved) = 0;
  STDMETHOD(Reserved26)() = 0;
  STDMETHOD(Reserved27)() = 0;
  STDMETHOD(Reserved28)() = 0;
  STDMETHOD(Reserved29)() = 0;
  STDMETHOD(Reserved30)() = 0;
  // A value travels as size 0 with the value in place of the address. An absent name answers
  // S_FALSE with size 0 and leaves the address untouched.
  STDMETHOD(GetSideData)(BSTR name, int32_t* size, const void** bytes) = 0;
  STDMETHOD(SetSideData)(BSTR name, uint32_t size, const void* bytes) = 0;
  STDMETHOD(Reserved33)() = 0;
  STDMETHOD(Reserved34)() = 0;
  STDMETHOD(SetNamedObject)(BSTR name, IUnknown* object) = 0;
  STDMETHOD(Reserved36)() = 0;
  // The text is null when the frame has none of that name.
  STDMETHOD(GetPropertyText)(BSTR name, BSTR* text) = 0;
  STDMETHOD(SetPropertyText)(BSTR name, BSTR text) = 0;
  STDMETHOD(Reserved39)() = 0;
  STDMETHOD(Reserved40)() = 0;
  STDMETHOD(NotifyFrameTaken)() = 0;
};

// The frame as readers and clients see it.
ZD_INTERFACE(IPublicFrame, IUnknown, "4F366000-473F-4AD5-A5C2-428FE0C8E03E") {
  STDMETHOD(GetAVProps)(zd::AVProps* props) = 0;
  STDMETHOD(SetAVProps)(const zd::AVProps* props) = 0;
  STDMETHOD(GetTimes)(zd::FrameTimes* times) = 0;
  STDMETHOD(SetTimes)(const zd::FrameTimes* times) = 0;
  // The address is null when there is no audio, and valid until the audio is next set.
  STDMETHOD(GetAudioData)(uint32_t* size /*?*/, void** bytes) = 0;
  // The address is valid while the frame lives.
  STDMETHOD(GetVideoData)(uint32_t* size /*?*/, void** bytes) = 0;
  STDMETHOD(Reserved9)() = 0;
  STDMETHOD(Reserved10)() = 0;
  STDMETHOD(Reserved11)() = 0;
  STDMETHOD(Reserved12)() = 0;
  STDMETHOD(Reserved13)() = 0;
  STDMETHOD(Reserved14)() = 0;
  STDMETHOD(CloneFrame)(IPublicFrame** copy, zd::CopyKind kind, uint32_t reserved) = 0;
  // The rectangle is for FrameView::Crop only.
  STDMETHOD(GetVideoBufferObject)(zd::FrameView view, const RECT* rectangle,
                                  IPublicFrame** frame) = 0;
};

// The frame as its producer sees it.
ZD_INTERFACE(IFrameBuffer, IPublicFrame, "4F367777-473F-4AD5-A5C2-428FE0C8E03E") {
  STDMETHOD(Reserved17)() = 0;
  STDMETHOD(Reserved18)() = 0;
  STDMETHOD(Reserved19)() = 0;
  STDMETHOD(Reserved20)() = 0;
  STDMETHOD(Reserved21)() = 0;
  STDMETHOD(Reserved22)() = 0;
  STDMETHOD(Reserved23)() = 0;
  STDMETHOD(Reserved24)() = 0;
  // Replaces the audio bytes and leaves the props alone.
  STDMETHOD(WriteAudio)(uint32_t size, const void* bytes) = 0;
  STDMETHOD(Reserved26)() = 0;
  // Every argument may be null.
  STDMETHOD(GetContent)(zd::FrameTimes* times, zd::AVProps* props, uint32_t* videoSize,
                        void** video, uint32_t* audioSize, void** audio) = 0;
};
