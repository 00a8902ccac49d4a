// How tests, benchmarks and the demo steer the simulated DeckLink driver:
//
//   const auto driver = sim::DeckLinkDriver();
//   driver->Install({sim::CardProfile{}}, sim::Pace::Stepped);
//   sim::CardControl& card = driver->Card(0);
//   ... have the module start capturing ...
//   card.Input().Step(25);
//   EXPECT_EQ(card.Log().Count("Input.StartStreams"), 1);
//
// Left alone, the driver has two cards that run in real time. Any thread may call anything here.
#pragma once

#include "interfaces/declare.h"
#include "platform/com/com_ptr.h"
#include "platform/decklink/deck_control.h"
#include "simulators/common/call_log.h"
#include "simulators/common/ticker.h"
#include "simulators/decklink/control/card_profile.h"
#include "simulators/decklink/control/signals.h"

namespace zd::sim {

struct InputState {
  bool videoEnabled = false;
  bool audioEnabled = false;
  bool streaming = false;
  bool hasCallback = false;
  bool hasAllocator = false;

  bool operator==(const InputState&) const = default;
};

// One tick is one frame of the signal. When format detection is on and the signal differs from what
// was enabled, the tick reports that first and then delivers its frame to the reopened input.
// Without detection such a signal counts as none.
class InputControl {
 public:
  using Script = std::function<void(Arrival&)>;

  virtual void SetSignal(const Signal& signal) = 0;
  // Edits each arrival of the card's own signal before it is delivered, on the driver's thread.
  virtual void SetScript(Script script) = 0;
  virtual void SetPace(Pace pace) = 0;
  // Returns when the callbacks have. Answers the number of ticks: 0 unless the input is streaming.
  virtual int Step(int frames = 1) = 0;
  virtual InputState State() const = 0;

 protected:
  ~InputControl() = default;
};

// Time on an output passes in slots of one frame. A slot is played when it ends.
enum class OutputPace {
  RealTime,
  // The clock stands still, 3 ms into a slot, until Step.
  Stepped,
  // Each frame that is displayed or scheduled moves the clock on, so that none is ever early or
  // late, however busy the machine. The last frame is played by Step; in direct output also when
  // the output is disabled.
  OnDemand,
};

// In 100 ns.
struct ClockReading {
  int64_t time = 0;
  int64_t timeInFrame = 0;
  int64_t frameDuration = 0;
};

struct OutputFaults {
  // Edits every reading of the hardware clock: a jump, a freeze, a time in frame that cannot be.
  // It must not call the simulator.
  std::function<void(ClockReading&)> clock;
  // The most sample frames that one write takes.
  uint32_t audioPerWrite = UINT32_MAX;
  // Reported for the next scheduled frames in place of what happened to them.
  std::deque<decklink::Completion> completions;
  // Keeps every frame, even after the output is disabled, until this is turned off.
  bool withholdFrames = false;
};

struct OutputState {
  bool videoEnabled = false;
  bool audioEnabled = false;
  bool playing = false;  // Scheduled playback.
  bool hasCallback = false;
  bool hasAudioCallback = false;
  bool hasAllocator = false;
  int bufferedFrames = 0;
  int bufferedSamples = 0;

  bool operator==(const OutputState&) const = default;
};

class OutputControl {
 public:
  using Watcher = std::function<void(const PlayedFrame&)>;
  static constexpr size_t kKeptFrames = 256;

  virtual void SetPace(OutputPace pace) = 0;
  // Plays slots and returns when their callbacks have. False unless the video output is enabled.
  virtual bool Step(int slots = 1) = 0;
  virtual void SetFaults(OutputFaults faults) = 0;

  // Pictures are not copied unless asked for, or a cable is connected.
  virtual void KeepPictures(bool keep) = 0;
  // The latest slots, oldest first. Slots before the first picture or sound are left out.
  virtual std::vector<PlayedFrame> Played() const = 0;
  // Lets go of the slots kept so far, and of their memory.
  virtual void ForgetPlayed() = 0;
  // Sees every such slot, on the driver's thread.
  virtual void Watch(Watcher watcher) = 0;
  virtual OutputState State() const = 0;

 protected:
  ~OutputControl() = default;
};

struct DeckScript {
  // Unless None, every command fails with it.
  decklink::DeckError error = decklink::DeckError::None;
  // Its whole size is reported, even when the caller has less room.
  std::vector<uint8_t> reply;
};

// Commands need an open deck. They change its state and timecode, which the next tick reports.
class DeckControl {
 public:
  static constexpr uint16_t kDeviceId = 0xB010;
  static constexpr int32_t kManualExportOffset = 7;

  virtual void SetScript(DeckScript script) = 0;
  // Both return when the status callback has; false when none is set.
  virtual bool Step() = 0;
  virtual bool Notify(std::function<void(IDeckLinkDeckControlStatusCallback&)> notice) = 0;
  virtual bool IsOpen() const = 0;
  virtual bool HasCallback() const = 0;

 protected:
  ~DeckControl() = default;
};

struct KeyerState {
  bool enabled = false;
  bool external = false;
  int level = 0;

  bool operator==(const KeyerState&) const = default;
};

// Stays valid as long as the process lives.
class CardControl {
 public:
  // Every method that answers an HRESULT is logged, and can be failed, as "Part.Method". The parts
  // are Card, Attributes, Status, Configuration, Keyer, Input, Output, Deck, Frame, Audio, Timecode
  // and Ancillary. Arguments are the numbers passed in, a rate or speed in thousandths; the calls
  // that set a callback or an allocator log 1, or 0 for null.
  virtual CallLog& Log() = 0;
  virtual InputControl& Input() = 0;
  virtual OutputControl& Output() = 0;
  virtual DeckControl& Deck() = 0;

  virtual void Change(const std::function<void(CardProfile&)>& change) = 0;
  // Flags read 0 or 1. Empty for a setting that has no value yet.
  virtual std::optional<int64_t> Configured(decklink::ConfigItem setting) const = 0;
  virtual KeyerState Keyer() const = 0;

  // What others hold: references to the card, and its frames, packets and the like.
  virtual int References() = 0;
  virtual int LiveObjects() const = 0;

 protected:
  ~CardControl() = default;
};

}  // namespace zd::sim

ZD_INTERFACE(IDeckLinkSimulator, IUnknown, "7D0C54B1-93E6-4A0F-8C27-5B61E2F4A9D3") {
  // Replaces the cards that new iterators find.
  virtual void Install(const std::vector<zd::sim::CardProfile>& cards, zd::sim::Pace pace) = 0;
  virtual zd::sim::CardControl& Card(size_t index) = 0;
  // From now on the input of one card gets a frame for each slot that the output of the other (or
  // the same) card plays, in place of its own signal. Stepping such an input gives no signal.
  virtual void Connect(size_t output, size_t input) = 0;
  virtual void Disconnect(size_t output) = 0;
  // "Iterator.Create" and "Iterator.Next".
  virtual zd::sim::CallLog& Log() = 0;
};

namespace zd::sim {

inline constexpr CLSID kDeckLinkSimulatorClass = MakeGuid("7D0C54B0-93E6-4A0F-8C27-5B61E2F4A9D3");

// The driver of this process. Throws when the simulator is not registered.
inline ComPtr<IDeckLinkSimulator> DeckLinkDriver() {
  ComPtr<IDeckLinkSimulator> driver;
  ThrowIfFailed(CoCreate(kDeckLinkSimulatorClass, driver));
  return driver;
}

}  // namespace zd::sim
