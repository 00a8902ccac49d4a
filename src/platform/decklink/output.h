// The playout side of a card. Audio is counted in sample frames.
#pragma once

#include "platform/decklink/frames.h"

// Both callbacks are ours to implement, and are called on the driver's thread.
DECKLINK_OWN_INTERFACE(IDeckLinkVideoOutputCallback, IUnknown, 9) {
  virtual HRESULT ScheduledFrameCompleted(IDeckLinkVideoFrame* frame,
                                          zd::decklink::Completion result) = 0;
  virtual HRESULT ScheduledPlaybackHasStopped() = 0;
};

DECKLINK_OWN_INTERFACE(IDeckLinkAudioOutputCallback, IUnknown, 10) {
  virtual HRESULT RenderAudioSamples(BOOL preroll) = 0;
};

DECKLINK_INTERFACE(IDeckLinkOutput, IUnknown, 0xCC5C8A6E, 0x3F2F, 0x4B3A, 0x87, 0xEA, 0xFD, 0x78,
                   0xAF, 0x30, 0x05, 0x64) {
  virtual HRESULT DoesSupportVideoMode(zd::decklink::DisplayMode mode,
                                       zd::decklink::PixelFormat pixels, uint32_t flags,
                                       zd::decklink::ModeSupport* support) = 0;
  // The driver holds a reference to each until it is given null.
  virtual HRESULT SetVideoOutputFrameMemoryAllocator(IDeckLinkMemoryAllocator* allocator) = 0;
  virtual HRESULT SetScheduledFrameCompletionCallback(IDeckLinkVideoOutputCallback* callback) = 0;
  virtual HRESULT SetAudioCallback(IDeckLinkAudioOutputCallback* callback) = 0;

  virtual HRESULT EnableVideoOutput(zd::decklink::DisplayMode mode, uint32_t flags) = 0;
  // Releases the frames that the card holds, and waits for callbacks.
  virtual HRESULT DisableVideoOutput() = 0;
  virtual HRESULT EnableAudioOutput(uint32_t rate, uint32_t bits, uint32_t channels,
                                    zd::decklink::AudioStream stream) = 0;
  virtual HRESULT DisableAudioOutput() = 0;

  // Answers the allocator's failure when it has no buffer.
  virtual HRESULT CreateVideoFrame(int32_t width, int32_t height, int32_t rowBytes,
                                   zd::decklink::PixelFormat pixels, uint32_t flags,
                                   IDeckLinkMutableVideoFrame** frame) = 0;
  // Its lines are zero at first.
  virtual HRESULT CreateAncillaryData(zd::decklink::PixelFormat pixels,
                                      IDeckLinkVideoFrameAncillary** ancillary) = 0;

  // Direct output. The card holds the frame until it has shown the next one.
  virtual HRESULT DisplayVideoFrameSync(IDeckLinkVideoFrame* frame) = 0;
  virtual HRESULT WriteAudioSamplesSync(const void* samples, uint32_t count, uint32_t* written) = 0;

  // Scheduled output.
  virtual HRESULT ScheduleVideoFrame(IDeckLinkVideoFrame* frame, int64_t time, int64_t duration,
                                     int64_t scale) = 0;
  virtual HRESULT ScheduleAudioSamples(const void* samples, uint32_t count, int64_t time,
                                       int64_t scale, uint32_t* written) = 0;
  virtual HRESULT StartScheduledPlayback(int64_t time, int64_t scale, double speed) = 0;
  // A time of 0 stops at once; `stoppedAt` may be null.
  virtual HRESULT StopScheduledPlayback(int64_t time, int64_t* stoppedAt, int64_t scale) = 0;
  virtual HRESULT IsScheduledPlaybackRunning(BOOL* running) = 0;
  virtual HRESULT GetScheduledStreamTime(int64_t scale, int64_t* time, double* speed) = 0;

  // The frame that is being shown counts.
  virtual HRESULT GetBufferedVideoFrameCount(uint32_t* count) = 0;
  virtual HRESULT GetBufferedAudioSampleFrameCount(uint32_t* count) = 0;
  virtual HRESULT GetHardwareReferenceClock(int64_t scale, int64_t* time, int64_t* timeInFrame,
                                            int64_t* frameDuration) = 0;
  virtual HRESULT GetReferenceStatus(zd::decklink::ReferenceStatus* status) = 0;
};

namespace zd::decklink {

// What older drivers answer in place of IDeckLinkOutput.
inline constexpr IID kOlderOutput = {
    0xA3EF0963, 0x0862, 0x44ED, {0x92, 0xA9, 0xEE, 0x89, 0xAB, 0xF4, 0x31, 0xC7}};

}  // namespace zd::decklink
