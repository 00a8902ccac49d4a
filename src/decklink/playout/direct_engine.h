// Plays frames without the card's scheduler: one to each frame of the card's clock, shown a few
// milliseconds after that frame has begun. This gives the least delay.
#pragma once

#include "decklink/playout/clock_corrector.h"
#include "decklink/playout/direct_audio.h"
#include "decklink/playout/direct_config.h"
#include "media/timing/time_corrector.h"

namespace zd::decklink::playout {

class MDecklinkDirectOut : public OutputEngine {
 public:
  // The one shown and the one in hand.
  static constexpr int32_t kFramesInUse = 2;

  explicit MDecklinkDirectOut(const EngineSetup& setup);

  HRESULT PutFrame(const OutgoingFrame& frame, IDeckLinkVideoFrame& cardFrame,
                   const StatNode& stat) override;
  void PutAudio(const OutgoingFrame& frame, const StatNode& stat) override;

 private:
  HRESULT Play(const OutgoingFrame& frame, IDeckLinkVideoFrame& cardFrame, const StatNode& stat);
  HRESULT ReadClock(CardTime& now, const StatNode& stat);
  int64_t StreamTime(const CardTime& now, const StatNode& stat);
  bool KeepsTime(const OutgoingFrame& frame, const CardTime& now, const StatNode& stat);
  HRESULT WaitForSlot(CardTime& now, const StatNode& stat);
  bool IsFreeSlot(const CardTime& now) const;
  bool TakeSlot(int64_t slot, const StatNode& stat);
  void PublishReference(const StatNode& stat) const;

  const EngineSetup setup_;
  const bool timeSync_;
  DirectConfig config_;
  DirectAudio audio_;
  ComPtr<IDeckLinkVideoFrame> onScreen_;

  const PreciseClock steadyClock_;
  ClockCorrector cardClock_;
  std::optional<int64_t> streamOrigin_;  // On the card's clock.
  PreciseClock streamClock_;             // The stream time as this machine counts it.
  std::optional<int64_t> lastSlot_;
  MTimeCorrector corrector_;
  int lateInARow_ = 0;
};

}  // namespace zd::decklink::playout
