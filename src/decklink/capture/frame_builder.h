// Turns what the card delivers into the frames that readers get.
#pragma once

#include "decklink/capture/frame_allocator.h"
#include "decklink/capture/frame_audio.h"
#include "decklink/capture/frame_clock.h"
#include "decklink/capture/frame_vanc.h"
#include "decklink/capture/input_setup.h"

namespace zd::decklink::capture {

// Any thread may call. Its lock is a leaf: frames are handed to the readers outside it.
class FrameBuilder {
 public:
  FrameBuilder(const XMLNodeImpl& settings, IMFormatImpl& formats,
               const IDeckLinkMemoryAllocatorFrame& allocator)
      : settings_(settings), formats_(formats), allocator_(allocator) {}

  // With what the input really runs. Times start again from 0, with a break.
  void BeginRun(const InputSetup& setup);
  void EndRun();
  void ForgetLastFrame();

  // The next frame starts a stream.
  void MarkBreak() { breakPending_ = true; }

  void SetAudioWanted(bool wanted) { audioWanted_ = wanted; }
  bool IsAudioWanted() const { return audioWanted_; }

  // Empty when the arrival is dropped, or its audio is kept for the next picture.
  ComPtr<IMFrame_I> Build(const Arrival& arrival);

 private:
  // These answer S_FALSE when the arrival gives no frame.
  HRESULT DraftCaptured(IDeckLinkVideoInputFrame& video, FrameDraft& draft);
  HRESULT DraftForAudioAlone(IDeckLinkAudioInputPacket& audio, FrameDraft& draft);

  SdShape ChosenShape() const;
  HRESULT AttachAudio(IDeckLinkAudioInputPacket* audio, FrameDraft& draft);
  HRESULT Finish(const Arrival& arrival, FrameDraft& draft);

  const XMLNodeImpl& settings_;
  IMFormatImpl& formats_;
  const IDeckLinkMemoryAllocatorFrame& allocator_;
  std::atomic<bool> breakPending_ = false;
  std::atomic<bool> audioWanted_ = true;

  SlimLock lock_;
  InputSetup setup_;
  FramePictures pictures_;
  FrameVanc vanc_;
  FrameAudioPath audio_;
  FrameClock clock_;
  ComPtr<IMFrame_I> lastFrame_;
};

}  // namespace zd::decklink::capture
