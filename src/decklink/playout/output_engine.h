// An engine decides when each frame reaches an open output, and plays its sound beside it. It
// starts when it is made and stops when it is destroyed.
#pragma once

#include "decklink/playout/outgoing_frame.h"
#include "decklink/playout/pacer.h"
#include "decklink/playout/stat_node.h"
#include "platform/decklink/output.h"

namespace zd::decklink::playout {

// The statistics that both engines keep. An absent counter means 0.
inline constexpr std::wstring_view kStatSkipped = L"bmd.skipped";
inline constexpr std::wstring_view kStatLate = L"bmd.late";
inline constexpr std::wstring_view kStatError = L"bmd.error";
inline constexpr std::wstring_view kStatAudioDropped = L"bmd.audio_dropped";
inline constexpr std::wstring_view kStatStreamTime = L"bmd.stream_time";
inline constexpr std::wstring_view kStatStreamOffset = L"bmd.stream_offset";

// So many late frames in a row are skipped before one is shown all the same.
inline constexpr int kMostSkipsInARow = 2;

// What is referred to outlives the engine.
struct EngineSetup {
  IDeckLinkOutput& output;
  AudioProps audio;  // Without channels when the output has no sound.
  const XMLNodeImpl& settings;
  Pacer& pacer;
};

// The owner serialises its calls.
class OutputEngine {
 public:
  virtual ~OutputEngine() = default;

  // Returns when the card has the frame, which is what paces the renderer. S_FALSE when it was
  // skipped, E_ABORT when a wait was interrupted.
  virtual HRESULT PutFrame(const OutgoingFrame& frame, IDeckLinkVideoFrame& cardFrame,
                           const StatNode& stat) = 0;
  // For a frame without a picture.
  virtual void PutAudio(const OutgoingFrame&, const StatNode&) {}
};

}  // namespace zd::decklink::playout
