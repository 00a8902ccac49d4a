// What a simulated output plays, from the moment it is enabled until it is disabled.
#pragma once

#include "platform/decklink/output.h"
#include "simulators/decklink/driver/audio_queue.h"
#include "simulators/decklink/driver/slot_clock.h"

namespace zd::sim {

// Only keeps the books: it calls no client and releases no frame. Guarded by its output's lock.
class Playout {
 public:
  struct Finished {
    ComPtr<IDeckLinkVideoFrame> frame;
    std::optional<decklink::Completion> completion;  // Only for a scheduled frame.
  };
  // What is to be done for one slot.
  struct Slot {
    PlayedFrame played;  // Without anything of the picture.
    ComPtr<IDeckLinkVideoFrame> shown;
    std::vector<Finished> finished;
  };

  Playout(DisplayMode mode, uint32_t flags, OutputPace pace);

  DisplayMode Mode() const { return mode_; }
  uint32_t Flags() const { return flags_; }
  ClockReading ReadClock() const { return clock_.Read(); }
  void SetPace(OutputPace pace);

  // Answers the frames that this one replaces. Of several in one slot only the last is seen.
  std::vector<Finished> Display(IDeckLinkVideoFrame* frame);
  const ComPtr<IDeckLinkVideoFrame>& OnScreen() const { return onScreen_; }
  // Where sound that is written directly belongs: with the newest picture.
  int64_t DirectAudioPosition() const;

  void Schedule(IDeckLinkVideoFrame* frame, int64_t time);
  void Start(int64_t time);
  // The frames that were waiting, flushed.
  std::vector<Finished> Stop();
  bool IsPlaying() const { return firstStreamSlot_.has_value(); }
  int64_t StreamTime() const;
  int BufferedFrames() const { return static_cast<int>(scheduled_.size()); }

  // Let slots end although the clock has not passed them.
  void EndSlots(int count);
  void EndDisplayedSlots();

  // The next slot that has ended. Scheduled sound is on the stream's timeline.
  std::optional<Slot> TakeSlot(AudioQueue* audio, bool audioIsScheduled);

 private:
  struct Waiting {
    ComPtr<IDeckLinkVideoFrame> frame;
    int64_t time = 0;
  };

  int64_t NearestSlot(int64_t time) const;
  void TakeScheduled(Slot& slot);

  const DisplayMode mode_;
  const uint32_t flags_;
  OutputPace pace_;
  SlotClock clock_;
  int64_t nextSlot_ = 0;    // The first that has not been played.
  int64_t endedSlots_ = 0;  // Beside those that a running clock has passed.

  std::map<int64_t, ComPtr<IDeckLinkVideoFrame>> displayed_;  // By slot.
  ComPtr<IDeckLinkVideoFrame> onScreen_;                      // Until the next is displayed.
  std::multimap<int64_t, Waiting> scheduled_;                 // By slot of the stream.
  std::optional<int64_t> firstStreamSlot_;                    // The slot of stream time 0.
};

}  // namespace zd::sim
