// The video and audio formats that a device object offers, and the ones that are chosen.
// Out arguments marked ? may be null. The caller frees every text.
#pragma once

#include "declare.h"
#include "media_types.h"

namespace zd {

enum class FormatListType : int32_t {
  Input,       // What a source's device delivers, or what a renderer is given.
  Selected,    // What the client wants. Fields left unset follow the input.
  Conversion,  // Video only: scan, aspect, rate and alpha that override those of every frame.
  Effective,   // What results from the other three. Cannot be set.
};

}  // namespace zd

// A list or an index that does not exist answers E_INVALIDARG.
ZD_INTERFACE(IZDFormat, IUnknown, "4F366705-473F-4AD5-A5C2-428FE0C8E03E") {
  // Builds the list anew.
  STDMETHOD(GetVideoFormatCount)(zd::FormatListType list, int32_t* count /*?*/) = 0;
  STDMETHOD(GetVideoFormatAt)(zd::FormatListType list, int32_t index, zd::VideoProps* props /*?*/,
                              BSTR* text /*?*/) = 0;
  // Null props undo the choice. S_FALSE when nothing changed; VFW_E_TYPE_NOT_ACCEPTED when the
  // device refuses the format.
  STDMETHOD(SetVideoFormat)(zd::FormatListType list, const zd::VideoProps* props) = 0;
  // S_FALSE when the format is not specified or video is disabled. The index is the format's place
  // in the list, or -1; it is not written for the conversion list.
  STDMETHOD(GetVideoFormat)(zd::FormatListType list, zd::VideoProps* props /*?*/,
                            int32_t* index /*?*/, BSTR* text /*?*/) = 0;

  STDMETHOD(GetAudioFormatCount)(zd::FormatListType list, int32_t* count /*?*/) = 0;
  STDMETHOD(GetAudioFormatAt)(zd::FormatListType list, int32_t index, zd::AudioProps* props /*?*/,
                              BSTR* text /*?*/) = 0;
  // For the input and selected lists. Negative channels disable the audio.
  STDMETHOD(SetAudioFormat)(zd::FormatListType list, const zd::AudioProps* props) = 0;
  // S_FALSE when the format is not specified; disabled audio counts as specified.
  STDMETHOD(GetAudioFormat)(zd::FormatListType list, zd::AudioProps* props /*?*/,
                            int32_t* index /*?*/, BSTR* text /*?*/) = 0;
};

// The same interface; every class but the streaming source answers this identifier too.
inline constexpr IID IID_IZDFormatAlias = zd::MakeGuid("4F366105-473F-4AD5-A5C2-428FE0C8E03E");
