// Captures a renderer's output over a cable and holds it against what was sent.
#pragma once

#include "client.h"
#include "interfaces/source.h"

#include <thread>

// A busy machine may drop or repeat frames on the way. What does come back must be unchanged.
class LoopCheck {
 public:
  struct Content {
    int timecode = 0;  // As the digits hhmmssff.
    size_t pictureHash = 0;
    std::string captions;
    std::u32string sound;  // The first two channels, 16 bits of each.
  };

  explicit LoopCheck(const Endpoint& returnFeed);

  void NoteSent(IMFrame_I& frame);
  // Stops capturing, and throws when something differs or nothing came back.
  void Finish();

 private:
  void Capture(const std::stop_token& stop);

  OpenDevice device_;
  ComPtr<IZDSource_I> source_;
  zd::ReaderId reader_ = zd::kNoReader;
  std::vector<Content> sent_;
  std::vector<Content> returned_;  // Belongs to the thread until it has ended.
  std::jthread thread_;
};
