// A card's output from when it is enabled for one format until it is closed, with its engine.
#pragma once

#include "decklink/playout/card_callbacks.h"
#include "decklink/playout/output_engine.h"
#include "decklink/playout/output_format.h"

namespace zd::decklink::playout {

class OpenOutput {
 public:
  OpenOutput(IDeckLinkOutput& output, const XMLNodeImpl& settings, Pacer& pacer)
      : output_(&output), settings_(settings), pacer_(pacer) {}
  OpenOutput(const OpenOutput&) = delete;
  OpenOutput& operator=(const OpenOutput&) = delete;
  // Leaves the card disabled and without a reference to us, also after a failed start.
  ~OpenOutput();

  // The pool gets more buffers than asked for when the engine needs them.
  HRESULT Start(const OutputFormat& preferred, CardLink& link, int32_t poolBuffers);

  // What the card agreed to.
  const OutputFormat& Format() const { return format_; }
  OutputEngine& Engine() const { return *engine_; }

 private:
  void SetLowLatency(bool on) const;

  const ComPtr<IDeckLinkOutput> output_;
  const XMLNodeImpl& settings_;
  Pacer& pacer_;
  OutputFormat format_;
  std::unique_ptr<OutputEngine> engine_;
};

}  // namespace zd::decklink::playout
