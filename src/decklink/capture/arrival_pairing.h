// Joins a picture and its sound when the driver delivers them in separate calls.
#pragma once

#include "foundation/locks.h"
#include "platform/com/com_ptr.h"
#include "platform/decklink/frames.h"

#include <array>

namespace zd::decklink::capture {

// Either may be missing.
struct Arrival {
  ComPtr<IDeckLinkVideoInputFrame> video;
  ComPtr<IDeckLinkAudioInputPacket> audio;

  bool IsEmpty() const { return !video && !audio; }
};

// Any thread may call.
class ArrivalPairing {
 public:
  void Start();
  // Gives the driver back what is waiting. Until the next start, arrivals pass as they come.
  void Stop();

  // What is ready now, in order; some may be empty. A picture or a packet waits for its partner,
  // or goes on alone when the next of its kind comes.
  std::array<Arrival, 3> Add(Arrival arrival);

 private:
  SlimLock lock_;
  bool pairing_ = false;
  Arrival held_;
};

}  // namespace zd::decklink::capture
