// The frames of the card API, what they carry, and the memory that they live in.
#pragma once

#include "platform/decklink/codes.h"

DECKLINK_OWN_INTERFACE(IDeckLinkTimecode, IUnknown, 1) {
  virtual HRESULT GetComponents(uint8_t* hours, uint8_t* minutes, uint8_t* seconds,
                                uint8_t* frames) = 0;
  virtual uint32_t GetFlags() = 0;
};

// The lines of the vertical blanking, each as wide as the picture.
DECKLINK_OWN_INTERFACE(IDeckLinkVideoFrameAncillary, IUnknown, 2) {
  // Need not be the picture's format.
  virtual zd::decklink::PixelFormat GetPixelFormat() = 0;
  // Lines count from 1. Fails for a line that the card does not have, and may give null.
  virtual HRESULT GetLineBuffer(uint32_t line, void** bytes) = 0;
};

DECKLINK_INTERFACE(IDeckLinkVideoFrame, IUnknown, 0x3F716FE0, 0xF023, 0x4111, 0xBE, 0x5D, 0xEF,
                   0x44, 0x14, 0xC0, 0x5B, 0x17) {
  virtual int32_t GetWidth() = 0;
  virtual int32_t GetHeight() = 0;
  virtual int32_t GetRowBytes() = 0;
  virtual zd::decklink::PixelFormat GetPixelFormat() = 0;
  virtual uint32_t GetFlags() = 0;
  virtual HRESULT GetBytes(void** bytes) = 0;
  // S_FALSE and null when the frame has no timecode of that format.
  virtual HRESULT GetTimecode(zd::decklink::TimecodeFormat format,
                              IDeckLinkTimecode** timecode) = 0;
  virtual HRESULT GetAncillaryData(IDeckLinkVideoFrameAncillary** ancillary) = 0;
};

DECKLINK_OWN_INTERFACE(IDeckLinkVideoInputFrame, IDeckLinkVideoFrame, 3) {
  // In units of which `scale` make a second, like all times of this API.
  virtual HRESULT GetHardwareReferenceTimestamp(int64_t scale, int64_t* time,
                                                int64_t* duration) = 0;
};

DECKLINK_OWN_INTERFACE(IDeckLinkMutableVideoFrame, IDeckLinkVideoFrame, 4) {
  virtual HRESULT SetTimecodeFromComponents(zd::decklink::TimecodeFormat format, uint8_t hours,
                                            uint8_t minutes, uint8_t seconds, uint8_t frames,
                                            uint32_t flags) = 0;
  virtual HRESULT SetAncillaryData(IDeckLinkVideoFrameAncillary* ancillary) = 0;
};

DECKLINK_INTERFACE(IDeckLinkVideoFrame3DExtensions, IUnknown, 0xDA0F7E4A, 0xEDC7, 0x48A8, 0x9C,
                   0xDD, 0x2D, 0xB5, 0x1C, 0x72, 0x9C, 0xD7) {
  virtual zd::decklink::Packing3D Get3DPackingFormat() = 0;
  virtual HRESULT GetFrameForRightEye(IDeckLinkVideoFrame** frame) = 0;
};

// Interleaved samples in the format that the audio input was enabled with.
DECKLINK_OWN_INTERFACE(IDeckLinkAudioInputPacket, IUnknown, 5) {
  virtual int32_t GetSampleFrameCount() = 0;
  virtual HRESULT GetBytes(void** bytes) = 0;
};

// Ours to implement. The driver commits it when video is enabled and decommits it when video is
// disabled; in between it takes one buffer for each frame, on any thread.
DECKLINK_INTERFACE(IDeckLinkMemoryAllocator, IUnknown, 0xB36EB6E7, 0x9D29, 0x4AA8, 0x92, 0xEF, 0x84,
                   0x3B, 0x87, 0xA2, 0x89, 0xE8) {
  virtual HRESULT AllocateBuffer(uint32_t size, void** buffer) = 0;
  virtual HRESULT ReleaseBuffer(void* buffer) = 0;
  virtual HRESULT Commit() = 0;
  virtual HRESULT Decommit() = 0;
};
