// One capture-to-playout channel as a client builds it: the DeckLink live source on a simulated
// card, read on a thread of its own and put into the DeckLink renderer on the same card's output.
#pragma once

#include "foundation/locks.h"
#include "simulators/decklink/control/control.h"
#include "tests/support/client.h"

#include <memory>
#include <optional>
#include <thread>

namespace zd::bench {

// What an output played while it was counted.
struct Slots {
  int64_t played = 0;
  int64_t lost = 0;  // Repeated, or showing a picture that is not the one after the last.

  Slots& operator+=(const Slots& other) {
    played += other.played;
    lost += other.lost;
    return *this;
  }
};

// Reads the test signal's numbers off every slot, on the driver's thread.
class SlotCounter {
 public:
  void See(const sim::PlayedFrame& slot);
  int64_t Pictures() const;
  void Start();
  Slots Stop();

 private:
  mutable SlimLock lock_;
  std::optional<uint32_t> last_;
  int64_t pictures_ = 0;
  bool counting_ = false;
  Slots slots_;
};

// Starts at once. The card runs in real time.
class Channel {
 public:
  Channel(IDeckLinkSimulator& driver, int32_t card, decklink::DisplayMode mode);
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;
  ~Channel();

  SlotCounter& Counter() const { return *counter_; }

 private:
  void Relay(const std::stop_token& stop) const;

  sim::OutputControl& output_;
  const std::shared_ptr<SlotCounter> counter_ = std::make_shared<SlotCounter>();
  const test::Client source_{CLSID_ZDLiveBMD};
  const test::Client renderer_{CLSID_ZDRendererBMD};
  ReaderId reader_ = kNoReader;
  std::jthread relay_;
};

}  // namespace zd::bench
