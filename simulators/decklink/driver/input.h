// The capture side of a simulated card.
#pragma once

#include "platform/decklink/input.h"
#include "simulators/decklink/driver/allocator_slot.h"
#include "simulators/decklink/driver/feed.h"
#include "simulators/decklink/driver/frames.h"

namespace zd::sim {

// No client is called under its lock.
class CardInput : public IDeckLinkInput, public InputControl {
 public:
  CardInput(Board& board, Pace pace);

  HRESULT DoesSupportVideoMode(DisplayMode mode, PixelFormat pixels, uint32_t flags,
                               decklink::ModeSupport* support) override;
  HRESULT SetCallback(IDeckLinkInputCallback* callback) override;
  HRESULT SetVideoInputFrameMemoryAllocator(IDeckLinkMemoryAllocator* allocator) override;
  HRESULT EnableVideoInput(DisplayMode mode, PixelFormat pixels, uint32_t flags) override;
  HRESULT DisableVideoInput() override;
  HRESULT EnableAudioInput(uint32_t rate, uint32_t bits, uint32_t channels) override;
  HRESULT DisableAudioInput() override;
  HRESULT StartStreams() override;
  HRESULT StopStreams() override;

  void SetSignal(const Signal& signal) override;
  void SetScript(Script script) override;
  void SetPace(Pace pace) override;
  int Step(int frames) override { return ticker_.Step(frames); }
  InputState State() const override;

  void SetCabled(bool cabled);
  // Returns when the frame has been delivered on the input's own thread, or has been lost.
  void Receive(const PlayedFrame& played);

 private:
  struct Video {
    DisplayMode mode;
    PixelFormat pixels;
    uint32_t flags;
  };
  struct Setup {
    std::optional<Video> video;
    std::optional<AudioProps> audio;
    Signal signal;
    std::shared_ptr<const Script> script;
    bool cabled = false;
  };

  Setup CurrentSetup() const;
  bool Supports(const Video& video) const;
  void UpdatePace();

  void Tick();
  void ReportChange(const Incoming& incoming, const Video& video);
  void Deliver(const Arrival& arrival, const Video& video, const std::optional<AudioProps>& audio);
  ComPtr<VideoFrame> MakeFrame(const Arrival& arrival, const Video& video);

  Board& board_;
  LockedPtr<IDeckLinkInputCallback> callback_;
  AllocatorSlot allocator_;
  SignalGenerator generator_;

  mutable SlimLock lock_;
  Setup setup_;
  Pace pace_;
  std::shared_ptr<const PlayedFrame> onCable_;
  // The signal that was last reported since the input was enabled: its mode, and whether it is RGB.
  std::optional<std::pair<DisplayMode, bool>> reported_;

  Ticker ticker_;  // Runs while the input streams.
};

}  // namespace zd::sim
