/*
 * Enables a card's output for one format and shuts it down again. Start disables what ran before,
 * registers the link for memory and callbacks, settles video and audio with the card, and makes
 * the engine last, since it needs the agreed audio format.
 */
#include "decklink/playout/open_output.h"

#include "decklink/common/card_queries.h"
#include "decklink/playout/direct_engine.h"
#include "decklink/playout/scheduled_engine.h"
#include "decklink/playout/settings.h"

namespace zd::decklink::playout {

OpenOutput::~OpenOutput() {
  // The engine stops before the output it refers to is disabled.
  engine_.reset();
  output_->DisableVideoOutput();
  output_->SetVideoOutputFrameMemoryAllocator(nullptr);
  output_->SetScheduledFrameCompletionCallback(nullptr);
  output_->DisableAudioOutput();
  output_->SetAudioCallback(nullptr);
}

HRESULT OpenOutput::Start(const OutputFormat& preferred, CardLink& link, int32_t poolBuffers) {
  const bool direct = settings_.Get(kDirectOutput);
  output_->DisableVideoOutput();
  SetLowLatency(settings_.Get(kLowDelay));
  if (settings_.Get(kOwnBuffers)) {
    // With 1 buffer asked for, direct output still gets 2.
    link.Pool()->SetBufferCount(
        std::max(poolBuffers, direct ? MDecklinkDirectOut::kFramesInUse
                                     : MDecklinkOutput2::FramesInUse(settings_)));
    output_->SetVideoOutputFrameMemoryAllocator(&link);
    output_->SetScheduledFrameCompletionCallback(&link);
  }

  format_ = preferred;
  RETURN_IF_FAILED(NegotiateVideo(*output_, format_));
  RETURN_IF_FAILED(NegotiateAudio(*output_, format_.audio));
  if (format_.audio.channels > 0) output_->SetAudioCallback(&link);

  const EngineSetup setup{*output_, format_.audio, settings_, pacer_};
  if (direct) {
    engine_ = std::make_unique<MDecklinkDirectOut>(setup);
  } else {
    engine_ = std::make_unique<MDecklinkOutput2>(setup);
  }
  // On from here whatever kLowDelay says; that setting holds while the output is enabled and the
  // engine made.
  SetLowLatency(true);
  return S_OK;
}

void OpenOutput::SetLowLatency(bool on) const {
  if (const auto configuration = QueryConfiguration(output_.Get())) {
    configuration->SetFlag(ConfigItem::LowLatencyOutput, on);
  }
}

}  // namespace zd::decklink::playout
