// The simulated drivers that the soak runs on, in real time, and the faults that it plants in them
// and in the SDK core.
#pragma once

#include "foundation/locks.h"
#include "simulators/decklink/control/control.h"
#include "simulators/directshow/control/simulator.h"
#include "simulators/ntv2/control/control.h"
#include "simulators/streaming/control.h"
#include "tests/soak/dice.h"
#include "tests/support/sdk_core.h"

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace zd::soak {

enum class Fault {
  SignalLoss,    // An input has no signal for a while, or the camera stalls.
  SignalChange,  // An input's signal changes its format, or the camera spoils a few samples.
  Unplug,        // The streaming device or the camera goes away and comes back.
  Cable,         // The DeckLink cable from an output to an input is plugged in or pulled.
  Idle,          // The streaming device stops capturing by itself.
  CallFailure,   // A driver call fails a few times.
  CoreFailure,   // The SDK core cannot make frames or copies for a while.
  Count,
};

inline constexpr std::array<const char*, static_cast<size_t>(Fault::Count)> kFaultNames = {
    "signal loss", "signal change", "unplug", "cable", "idle", "call failure", "core failure"};

class Simulators {
 public:
  // Identifiers carry the process's id, since AJA channel locks are machine-wide. The cameras are
  // registered in the Wine prefix for the length of the run: the DeckLink driver is found through
  // the same classes key, so it cannot be made private to this process.
  Simulators();
  ~Simulators();

  // Plants one fault of the seed's choosing.
  void Inject(Dice& dice);
  // Ends every fault: all calls succeed and every input has a signal.
  void Restore();

  // Empties the drivers' records of calls and of what the outputs played, which grow to bounds of
  // their own: how near a record is to its bound depends on how long each object ran. Memory is
  // compared between moments when they are empty.
  void ForgetCalls();

  std::string DescribeFaults() const;
  // What the last fault was and which classes it reached; empty before the first.
  std::string LastFault() const;

  test::SdkCore core;

 private:
  // These say what they planted.
  std::string InjectSignal(Dice& dice, bool lose);
  std::string InjectCallFailure(Dice& dice);
  void SetCameraPlugged(bool plugged);

  const ComPtr<IDeckLinkSimulator> decklink_;
  ComPtr<sim::INtv2Simulator> ntv2_;
  const ComPtr<IStreamingSimulator> streaming_;
  ComPtr<IDirectShowSimulator> directshow_;
  std::vector<sim::dshow::Device*> cameras_;
  std::array<std::atomic<int64_t>, static_cast<size_t>(Fault::Count)> injected_{};
  bool cabled_ = false;
  bool unplugged_ = false;
  bool cameraUnplugged_ = false;
  mutable SlimLock lastFaultLock_;
  std::string lastFault_;
};

}  // namespace zd::soak
