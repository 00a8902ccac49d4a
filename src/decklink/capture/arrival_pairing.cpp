/*
 * Holds at most one picture and one packet, and lets them go when they form a pair or a newer one
 * of the same kind takes the place.
 */
#include "decklink/capture/arrival_pairing.h"

namespace zd::decklink::capture {

void ArrivalPairing::Start() {
  std::scoped_lock lock(lock_);
  pairing_ = true;
}

void ArrivalPairing::Stop() {
  // Declared before the lock, so the driver's objects are released after the lock is.
  Arrival dropped;
  std::scoped_lock lock(lock_);
  pairing_ = false;
  std::swap(dropped, held_);
}

std::array<Arrival, 3> ArrivalPairing::Add(Arrival arrival) {
  std::scoped_lock lock(lock_);
  if (!pairing_) return {std::move(arrival)};

  Arrival videoAlone, audioAlone, pair;
  // With picture 1, picture 2 and then a packet, the second call returns picture 1 alone and the
  // third returns picture 2 with the packet.
  if (arrival.video) videoAlone.video = std::exchange(held_.video, std::move(arrival.video));
  if (arrival.audio) audioAlone.audio = std::exchange(held_.audio, std::move(arrival.audio));
  if (held_.video && held_.audio) std::swap(pair, held_);
  return {std::move(videoAlone), std::move(audioAlone), std::move(pair)};
}

}  // namespace zd::decklink::capture
