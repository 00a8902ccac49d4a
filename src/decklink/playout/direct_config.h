// The card's configuration while the direct engine plays: no flicker removal, and the bypass relay
// held open by a watchdog that every frame winds up.
#pragma once

#include "platform/decklink/card.h"
#include "proptree/node.h"

namespace zd::decklink::playout {

// Does nothing on a card without the current configuration interface.
class DirectConfig {
 public:
  DirectConfig(IUnknown* card, const XMLNodeImpl& settings);
  DirectConfig(const DirectConfig&) = delete;
  DirectConfig& operator=(const DirectConfig&) = delete;
  ~DirectConfig();

  // For each frame that was shown, one of the two. After a break the watchdog rests until the
  // output has run steadily for a while.
  void OnBreak();
  void OnSteadyFrame(int64_t frameDuration);

 private:
  const ComPtr<IDeckLinkConfiguration> configuration_;
  const XMLNodeImpl& settings_;
  const bool hasBypass_;
  BOOL removedFlicker_ = FALSE;
  bool watchdogWanted_ = true;
  int restingFrames_ = 0;
};

}  // namespace zd::decklink::playout
