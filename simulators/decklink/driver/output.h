// The playout side of a simulated card.
#pragma once

#include "simulators/decklink/driver/allocator_slot.h"
#include "simulators/decklink/driver/input.h"
#include "simulators/decklink/driver/playout.h"

namespace zd::sim {

// No client is called and no frame released under its lock.
class CardOutput : public IDeckLinkOutput, public OutputControl {
 public:
  // The board is held by reference and must outlive the output.
  CardOutput(Board& board, Pace pace);

  HRESULT DoesSupportVideoMode(DisplayMode mode, PixelFormat pixels, uint32_t flags,
                               decklink::ModeSupport* support) override;
  HRESULT SetVideoOutputFrameMemoryAllocator(IDeckLinkMemoryAllocator* allocator) override;
  HRESULT SetScheduledFrameCompletionCallback(IDeckLinkVideoOutputCallback* callback) override;
  HRESULT SetAudioCallback(IDeckLinkAudioOutputCallback* callback) override;
  HRESULT EnableVideoOutput(DisplayMode mode, uint32_t flags) override;
  HRESULT DisableVideoOutput() override;
  HRESULT EnableAudioOutput(uint32_t rate, uint32_t bits, uint32_t channels,
                            decklink::AudioStream stream) override;
  HRESULT DisableAudioOutput() override;
  HRESULT CreateVideoFrame(int32_t width, int32_t height, int32_t rowBytes, PixelFormat pixels,
                           uint32_t flags, IDeckLinkMutableVideoFrame** frame) override;
  HRESULT CreateAncillaryData(PixelFormat pixels,
                              IDeckLinkVideoFrameAncillary** ancillary) override;
  HRESULT DisplayVideoFrameSync(IDeckLinkVideoFrame* frame) override;
  HRESULT WriteAudioSamplesSync(const void* samples, uint32_t count, uint32_t* written) override;
  HRESULT ScheduleVideoFrame(IDeckLinkVideoFrame* frame, int64_t time, int64_t duration,
                             int64_t scale) override;
  HRESULT ScheduleAudioSamples(const void* samples, uint32_t count, int64_t time, int64_t scale,
                               uint32_t* written) override;
  HRESULT StartScheduledPlayback(int64_t time, int64_t scale, double speed) override;
  HRESULT StopScheduledPlayback(int64_t time, int64_t* stoppedAt, int64_t scale) override;
  HRESULT IsScheduledPlaybackRunning(BOOL* running) override;
  HRESULT GetScheduledStreamTime(int64_t scale, int64_t* time, double* speed) override;
  HRESULT GetBufferedVideoFrameCount(uint32_t* count) override;
  HRESULT GetBufferedAudioSampleFrameCount(uint32_t* count) override;
  HRESULT GetHardwareReferenceClock(int64_t scale, int64_t* time, int64_t* timeInFrame,
                                    int64_t* frameDuration) override;
  HRESULT GetReferenceStatus(decklink::ReferenceStatus* status) override;

  void SetPace(OutputPace pace) override;
  // False while video is disabled, as there are no slots to end then.
  bool Step(int slots) override;
  void SetFaults(OutputFaults faults) override;
  void KeepPictures(bool keep) override { keepPictures_ = keep; }
  std::vector<PlayedFrame> Played() const override;
  void ForgetPlayed() override;
  void Watch(Watcher watcher) override;
  OutputState State() const override;

  // Null pulls the cable.
  void Connect(CardInput* input);

 private:
  bool Supports(DisplayMode mode, uint32_t flags) const;
  HRESULT CheckFrame(IDeckLinkVideoFrame* frame) const;
  HRESULT WriteAudio(const void* samples, uint32_t count, int64_t position, uint32_t* written);
  // Leaves the lock, and waits until the output's thread has done all that is due.
  bool CatchUp(std::unique_lock<SlimLock>& lock);
  void StopPlayback();

  // Plays all ended slots in order, and only then reports a stop. It runs without the lock, which
  // its helpers take for short stretches.
  void Tick();
  // Takes the lock itself, so the caller must not hold it. Empty once no further slot has ended or
  // video is disabled.
  std::optional<Playout::Slot> TakeSlot();
  // Also updates lastPicture_, which no lock guards, so it belongs on the ticker's thread.
  void Show(Playout::Slot& slot);
  // Takes its own copy, because the picture may be stripped from it before it is stored.
  void Publish(PlayedFrame played);
  // Reports completions for the scheduled frames among these; the others are merely let go.
  void Finish(std::vector<Playout::Finished> frames);

  Board& board_;
  LockedPtr<IDeckLinkVideoOutputCallback> callback_;
  LockedPtr<IDeckLinkAudioOutputCallback> audioCallback_;
  AllocatorSlot allocator_;
  // Atomic, because Show and Publish read it without the lock.
  std::atomic<bool> keepPictures_ = false;
  // Atomic, because Connect swaps it while the thread may be reading it, without the lock on
  // either side.
  std::atomic<CardInput*> cable_ = nullptr;
  PlayedFrame lastPicture_;  // The thread's own.

  mutable SlimLock lock_;
  std::unique_ptr<Playout> playout_;  // While video is enabled.
  std::optional<AudioQueue> audio_;   // While audio is enabled.
  // Tells TakeSlot which timeline the queued sound is on: the stream's, or that of the slots since
  // video was enabled.
  bool audioIsScheduled_ = false;
  // An empty vector is still a stop to report; only nullopt means that there is none.
  std::optional<std::vector<Playout::Finished>> flushed_;  // A stop that is yet to be reported.
  // Kept here as well as in the Playout, which exists only while video is enabled.
  OutputPace pace_;
  OutputFaults faults_;
  // References that keep frames from going back to the client until SetFaults turns the fault off.
  std::vector<ComPtr<IDeckLinkVideoFrame>> withheld_;
  // Oldest first, and at most kKeptFrames of them.
  std::deque<PlayedFrame> played_;
  // Shared, so that Publish can call it outside the lock even if Watch replaces it meanwhile.
  std::shared_ptr<const Watcher> watcher_;

  // Declared last and so destroyed first, before the members that Tick uses.
  Ticker ticker_;  // Runs while video is enabled.
};

}  // namespace zd::sim
