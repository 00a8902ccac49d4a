// Plays frames through the card's scheduler: each is queued on the card ahead of its time on the
// stream's timeline.
#pragma once

#include "decklink/playout/scheduled_audio.h"
#include "media/timing/time_corrector.h"

namespace zd::decklink::playout {

class MDecklinkOutput2 : public OutputEngine {
 public:
  explicit MDecklinkOutput2(const EngineSetup& setup);
  ~MDecklinkOutput2() override;

  // The most card frames that exist at once: those queued, the one shown and the one in hand.
  static int32_t FramesInUse(const XMLNodeImpl& settings);

  HRESULT PutFrame(const OutgoingFrame& frame, IDeckLinkVideoFrame& cardFrame,
                   const StatNode& stat) override;

 private:
  class CompletionCounter;

  // Times are in 100-ns units.
  struct OutputState {
    bool IsEmpty() const { return frames == 0 && samples == 0; }

    uint32_t frames = 0;
    uint32_t samples = 0;
    int64_t videoTime = 0;  // For how long those frames and samples last.
    int64_t audioTime = 0;
    int64_t streamTime = 0;
  };

  // A frame's place on the timeline.
  struct Slot {
    int64_t start = 0;
    int64_t duration = 0;
    int64_t period = 0;  // Of the stream's frames.
    int32_t lead = 1;    // So many frames are kept on the card.
  };

  enum class LateRemedy { Retime, PlayLate, Skip };

  OutputState QueryOutputBufferState() const;
  Slot PlaceOnTimeline(const OutgoingFrame& frame);
  bool StartPlayback();
  LateRemedy ChooseRemedy(const OutgoingFrame& frame, const OutputState& state) const;
  void Retime(Slot& slot, int64_t streamTime);
  void Skip(const OutgoingFrame& frame, const StatNode& stat);
  HRESULT WaitForTurn(const Slot& slot, OutputState& state);
  void Schedule(IDeckLinkVideoFrame& cardFrame, const Slot& slot);
  void Publish(const Slot& slot, const OutputState& state, const StatNode& stat) const;

  const EngineSetup setup_;
  const ComPtr<CompletionCounter> completions_;
  ScheduledAudio audio_;
  MTimeCorrector corrector_;
  int64_t correction_ = 0;  // Added to the corrected times, by re-timing.
  int32_t prerollLeft_;
  int lateInARow_ = 0;
};

}  // namespace zd::decklink::playout
