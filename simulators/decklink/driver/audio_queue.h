// The sound that waits on a simulated output.
#pragma once

#include "simulators/decklink/driver/board.h"

namespace zd::sim {

// Positions count samples on the timeline that the sound is played on. Sound that is early waits;
// sound that is late stays late, so that a client's drift shows.
class AudioQueue {
 public:
  explicit AudioQueue(const AudioProps& format);

  int64_t Samples() const { return static_cast<int64_t>((bytes_.size() - read_) / frameBytes_); }

  // Answers how many samples there was room for.
  uint32_t Write(const void* samples, uint32_t count, int64_t position);
  // Plays the positions from `first` to before `end`.
  void Play(int64_t first, int64_t end, PlayedFrame& played);

 private:
  void AppendSilence(std::vector<uint8_t>& bytes, int64_t samples) const;

  const AudioProps format_;
  const size_t frameBytes_;
  std::vector<uint8_t> bytes_;
  size_t read_ = 0;
  int64_t head_ = 0;  // The position of the first waiting sample.
  int64_t owed_ = 0;  // What earlier slots came short by.
};

}  // namespace zd::sim
