// The sound of the scheduled engine, and its place on the card's timeline.
#pragma once

#include "decklink/playout/output_engine.h"
#include "media/audio/audio_buffer.h"

namespace zd::decklink::playout {

// Times are stream times in 100-ns units. Not locked.
class ScheduledAudio {
 public:
  ScheduledAudio(IDeckLinkOutput& output, const AudioProps& format);

  // Of the next sample that the card will be given.
  int64_t Time() const;
  void MoveTo(int64_t time);
  // Leaves room for the sound of a frame that is not played.
  void Skip(const OutgoingFrame& frame);

  // Sound follows on from the sound before, unless that has fallen more than a frame behind.
  void Append(const OutgoingFrame& frame, int64_t start, int64_t frameDuration);
  // What the card does not take waits for the next call, until its time has passed.
  void Schedule(int64_t streamTime, const StatNode& stat);

 private:
  IDeckLinkOutput& output_;
  const AudioProps format_;
  MAudioBuffer2 waiting_;
  int64_t position_ = 0;  // In samples.
};

}  // namespace zd::decklink::playout
