// The capture side of a card.
#pragma once

#include "platform/decklink/frames.h"

DECKLINK_OWN_INTERFACE(IDeckLinkDisplayMode, IUnknown, 7) {
  virtual zd::decklink::DisplayMode GetDisplayMode() = 0;
  virtual HRESULT GetName(BSTR* name) = 0;
};

// Ours to implement. Called on the driver's thread, one call at a time.
DECKLINK_OWN_INTERFACE(IDeckLinkInputCallback, IUnknown, 8) {
  // The input may be stopped and enabled again from within this call.
  virtual HRESULT VideoInputFormatChanged(uint32_t events, IDeckLinkDisplayMode* mode,
                                          uint32_t signalFlags) = 0;
  // Either may be null.
  virtual HRESULT VideoInputFrameArrived(IDeckLinkVideoInputFrame* video,
                                         IDeckLinkAudioInputPacket* audio) = 0;
};

DECKLINK_INTERFACE(IDeckLinkInput, IUnknown, 0xAF22762B, 0xDFAC, 0x4846, 0xAA, 0x79, 0xFA, 0x88,
                   0x83, 0x56, 0x09, 0x95) {
  virtual HRESULT DoesSupportVideoMode(zd::decklink::DisplayMode mode,
                                       zd::decklink::PixelFormat pixels, uint32_t flags,
                                       zd::decklink::ModeSupport* support) = 0;
  // The driver holds a reference to each until it is given null.
  virtual HRESULT SetCallback(IDeckLinkInputCallback* callback) = 0;
  virtual HRESULT SetVideoInputFrameMemoryAllocator(IDeckLinkMemoryAllocator* allocator) = 0;

  virtual HRESULT EnableVideoInput(zd::decklink::DisplayMode mode, zd::decklink::PixelFormat pixels,
                                   uint32_t flags) = 0;
  virtual HRESULT DisableVideoInput() = 0;
  virtual HRESULT EnableAudioInput(uint32_t rate, uint32_t bits, uint32_t channels) = 0;
  virtual HRESULT DisableAudioInput() = 0;

  virtual HRESULT StartStreams() = 0;
  // Waits for a callback that is under way on another thread.
  virtual HRESULT StopStreams() = 0;
};
