/*
 * Sorts displayed and scheduled frames into slots and gives these out one at a time, in order.
 * Display files a frame under the clock's slot and Schedule under a slot of the stream; Start ties
 * the two timelines together through firstStreamSlot_. TakeSlot joins both with the sound once a
 * slot has ended, either because endedSlots_ lies beyond it or because the clock has passed it in
 * real time. Frames that are done with are handed back, so that the caller can release them
 * outside its lock.
 */
#include "simulators/decklink/driver/playout.h"

#include <algorithm>

namespace zd::sim {

using decklink::Completion;

Playout::Playout(DisplayMode mode, uint32_t flags, OutputPace pace)
    : mode_(mode),
      flags_(flags),
      pace_(pace),
      clock_(TimeOfFrame(mode, 1), pace == OutputPace::RealTime) {}

void Playout::SetPace(OutputPace pace) {
  pace_ = pace;
  clock_.SetRunning(pace == OutputPace::RealTime);
}

std::vector<Playout::Finished> Playout::Display(IDeckLinkVideoFrame* frame) {
  const int64_t slot = clock_.Slot();
  if (pace_ == OutputPace::OnDemand) {
    // This frame's own slot must wait for its sound.
    endedSlots_ = std::max(endedSlots_, slot);
    // Each frame gets a slot of its own on demand: one displayed in slot 4 moves the clock to 5,
    // where the next will go.
    clock_.AdvanceTo(slot + 1);
  }
  // A frame is held both for its slot and for the screen, so two references may come back. Either
  // can be null.
  return {{std::exchange(displayed_[slot], frame)}, {std::exchange(onScreen_, frame)}};
}

int64_t Playout::DirectAudioPosition() const {
  return SampleOfFrame(mode_, displayed_.empty() ? clock_.Slot() : displayed_.rbegin()->first);
}

void Playout::Schedule(IDeckLinkVideoFrame* frame, int64_t time) {
  const int64_t due = NearestSlot(time);
  // Frames due in the same slot stay in the order they were scheduled.
  scheduled_.emplace(due, Waiting{frame, time});
  if (pace_ == OutputPace::OnDemand && firstStreamSlot_) {
    // Ends the slots before this frame's but not its own: with the stream starting at slot 10, a
    // frame due at 3 lets slots up to 12 end.
    endedSlots_ = std::max(endedSlots_, *firstStreamSlot_ + due);
  }
}

// At clock slot 10, a start time in stream slot 4 gives 6, so that frame 4 falls on slot 10. The
// result may be negative.
void Playout::Start(int64_t time) { firstStreamSlot_ = clock_.Slot() - NearestSlot(time); }

std::vector<Playout::Finished> Playout::Stop() {
  std::vector<Finished> flushed;
  for (auto& [due, waiting] : std::exchange(scheduled_, {})) {
    flushed.push_back({std::move(waiting.frame), Completion::Flushed});
  }
  firstStreamSlot_.reset();
  return flushed;
}

// A clock that stands still rests at the very start of a slot as far as the stream goes, or the
// frame of that slot would be late.
int64_t Playout::StreamTime() const {
  if (!firstStreamSlot_) return 0;
  const auto [slot, timeInSlot] = clock_.Position();
  return TimeOfFrame(mode_, slot - *firstStreamSlot_) +
         (pace_ == OutputPace::RealTime ? timeInSlot : 0);
}

// Counts from the later of the two, because a running clock may have taken nextSlot_ past
// endedSlots_: with 8 and 5, a count of 2 gives 10.
void Playout::EndSlots(int count) { endedSlots_ = std::max(endedSlots_, nextSlot_) + count; }

void Playout::EndDisplayedSlots() {
  if (!displayed_.empty()) endedSlots_ = std::max(endedSlots_, displayed_.rbegin()->first + 1);
}

std::optional<Playout::Slot> Playout::TakeSlot(AudioQueue* audio, bool audioIsScheduled) {
  // The clock's current slot is still going on: at slot 7, those up to 6 have passed.
  const int64_t passed = pace_ == OutputPace::RealTime ? clock_.Slot() : 0;
  if (nextSlot_ >= std::max(endedSlots_, passed)) return std::nullopt;

  Slot slot{.played = {.slot = nextSlot_, .mode = mode_}};
  if (auto displayed = displayed_.extract(nextSlot_)) slot.shown = std::move(displayed.mapped());
  // Comes after the displayed frame, so a scheduled one that is due takes its place.
  if (firstStreamSlot_) TakeScheduled(slot);
  // Scheduled sound waits for playback to start, while direct sound plays at once.
  if (audio && (firstStreamSlot_ || !audioIsScheduled)) {
    // With the stream starting at slot 10, slot 12 plays the scheduled sound of frame 2 but the
    // direct sound of frame 12.
    const int64_t frame = nextSlot_ - (audioIsScheduled ? *firstStreamSlot_ : 0);
    audio->Play(SampleOfFrame(mode_, frame), SampleOfFrame(mode_, frame + 1), slot.played);
  }
  clock_.AdvanceTo(++nextSlot_);
  return slot;
}

int64_t Playout::NearestSlot(int64_t time) const {
  const double rate = PictureFormat(mode_, PixelFormat::Yuv8).rate;
  // Rounds to the nearest: at 25 frames a second, 0.119 s is 2.975 frames and goes to slot 3.
  return std::llround(static_cast<double>(time) * rate / kTicksPerSecond);
}

// Of several frames that are due the last is shown and the others are dropped.
void Playout::TakeScheduled(Slot& slot) {
  const int64_t now = nextSlot_ - *firstStreamSlot_;
  const auto isDue = [&] { return !scheduled_.empty() && scheduled_.begin()->first <= now; };
  while (isDue()) {
    auto due = scheduled_.extract(scheduled_.begin());
    auto completion = Completion::Dropped;
    // Nothing else due means this is the last one. At slot 5, frames for 3 and 4 give Dropped and
    // Late, and the late one is still shown; with one for 5 as well, both are dropped and that one
    // is Shown.
    if (!isDue()) {
      completion = due.key() == now ? Completion::Shown : Completion::Late;
      slot.shown = due.mapped().frame;
      slot.played.scheduledTime = due.mapped().time;
    }
    slot.finished.push_back({std::move(due.mapped().frame), completion});
  }
}

}  // namespace zd::sim
