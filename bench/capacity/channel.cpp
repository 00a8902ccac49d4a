/*
 * Relays captured pictures to a renderer on a thread of its own and judges the result by the slots
 * that the output plays. The output's watcher hands each slot to the counter, whose lock guards
 * its state against the thread that starts, stops and reads the count. Teardown follows the
 * dependencies: the relay ends before the reader and renderer it uses are closed.
 */
#include "bench/capacity/channel.h"

#include "platform/com/apartment.h"

namespace zd::bench {
namespace {

// Short, so that a stopping channel is not kept waiting; a missing frame shows on the output.
constexpr int64_t kReadPatience = 200 * kTicksPerMillisecond;

}  // namespace

void SlotCounter::See(const sim::PlayedFrame& slot) {
  std::scoped_lock lock(lock_);
  // After picture 7 a fresh 8 is in order; a jump to 9 is one lost slot, however many pictures are
  // missing. The cast lets 0 follow 4294967295.
  const bool next = !slot.repeated && slot.pictureNumber && last_ &&
                    *slot.pictureNumber == static_cast<uint32_t>(*last_ + 1);
  if (counting_) {
    ++slots_.played;
    slots_.lost += !next;
  }
  if (!slot.repeated && slot.pictureNumber) ++pictures_;
  // Kept up to date outside the count as well, so the first counted slot has a predecessor.
  last_ = slot.pictureNumber;
}

int64_t SlotCounter::Pictures() const {
  std::scoped_lock lock(lock_);
  return pictures_;
}

void SlotCounter::Start() {
  std::scoped_lock lock(lock_);
  counting_ = true;
  slots_ = {};
}

Slots SlotCounter::Stop() {
  std::scoped_lock lock(lock_);
  counting_ = false;
  return slots_;
}

Channel::Channel(IDeckLinkSimulator& driver, int32_t card, decklink::DisplayMode mode)
    : output_(driver.Card(card).Output()) {
  driver.Card(card).Input().SetSignal({.mode = mode, .wholePicture = false});
  output_.Watch([counter = counter_](const sim::PlayedFrame& slot) { counter->See(slot); });
  ThrowIfFailed(source_.SetDevice(card));
  ThrowIfFailed(renderer_.SetDevice(card));
  reader_ = source_.OpenReader();
  relay_ = std::jthread([this](const std::stop_token& stop) { Relay(stop); });
}

Channel::~Channel() {
  relay_.request_stop();
  relay_.join();
  output_.Watch(nullptr);
  renderer_.As<IZDDevice>()->CloseDevice();
  source_.RemoveReader(reader_);
  source_.As<IZDDevice>()->CloseDevice();
}

void Channel::Relay(const std::stop_token& stop) const {
  const ComApartment apartment;
  while (!stop.stop_requested()) {
    ComPtr<IMFrame_I> frame;
    if (source_.TryRead(reader_, frame, kReadPatience) == S_OK) renderer_.Put(frame);
  }
}

}  // namespace zd::bench
