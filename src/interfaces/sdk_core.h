// The service object of the SDK core, which makes frames and keeps settings.
#pragma once

#include "frame.h"

inline constexpr CLSID CLSID_SdkService = zd::MakeGuid("4F365177-473F-4AD5-A5C2-428FE0C8E03E");

// A new frame may come as any of its interfaces, and is queried for the one that is wanted.
ZD_INTERFACE(ISdkService, IUnknown, "4F365010-473F-4AD5-A5C2-428FE0C8E03E") {
  // A full local copy of another process's frame.
  STDMETHOD(CopyForOutput)(IUnknown* frame, IUnknown** copy, uint32_t reserved) = 0;
  // A pixel format of 0 keeps the source's.
  STDMETHOD(CloneFrame)(IUnknown* frame, IUnknown** copy, zd::CopyKind kind, zd::FourCC fourcc) = 0;
  STDMETHOD(CreateFrameFromBytes)(const zd::VideoProps* props, const void* picture, void* reserved1,
                                  void* reserved2, IUnknown** frame, void* reserved3) = 0;
  STDMETHOD(Reserved6)() = 0;
  STDMETHOD(Reserved7)() = 0;
  STDMETHOD(Reserved8)() = 0;
  // At least that much picture room; props and times are zero.
  STDMETHOD(CreateFrame)(uint32_t videoBytes, IUnknown** frame) = 0;
};

ZD_INTERFACE(ISdkBufferService, IUnknown, "4F367778-473F-4AD5-A5C2-428FE0C8E03E") {
  STDMETHOD(Reserved3)() = 0;
  // A frame for a card to capture into.
  STDMETHOD(CreateBuffer)(uint32_t videoBytes, uint32_t reserved, IUnknown** frame) = 0;
  STDMETHOD(Reserved5)() = 0;
  STDMETHOD(Reserved6)() = 0;
  STDMETHOD(Reserved7)() = 0;
  STDMETHOD(Reserved8)() = 0;
  // The audio room is silent and counts as the frame's audio.
  STDMETHOD(CreateFrameBuffer)(uint32_t videoBytes, uint32_t audioBytes, uint32_t reserved,
                               IFrameBuffer** frame) = 0;
};

// Keeps one attribute list for each key path.
ZD_INTERFACE(ISettingsStore, IUnknown, "4F364005-473F-4AD5-A5C2-428FE0C8E03E") {
  STDMETHOD(Save)(BSTR keyPath, BSTR text) = 0;
  // S_FALSE when the path has no entry.
  STDMETHOD(Load)(BSTR keyPath, BSTR* text) = 0;
};
