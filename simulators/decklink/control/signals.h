// What goes into a simulated card, and what comes out of it.
#pragma once

#include "platform/decklink/codes.h"
#include "simulators/decklink/control/vanc.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace zd::sim {

struct CardTimecode {
  uint8_t hours = 0;
  uint8_t minutes = 0;
  uint8_t seconds = 0;
  uint8_t frames = 0;
  uint32_t flags = 0;

  bool operator==(const CardTimecode&) const = default;
};

// Rp188Any is answered with the first of the three RP188 formats that is here.
using Timecodes = std::map<decklink::TimecodeFormat, CardTimecode>;

// The test picture and the test tone. Both count from 0 and go on counting across changes.
struct Signal {
  decklink::DisplayMode mode = decklink::DisplayMode::Hd1080i50;  // Unknown: no signal.
  bool rgb = false;
  // Without it only the picture's number is written, which is much faster.
  bool wholePicture = true;
  bool timecode = true;  // SignalTimecode, as Rp188Vitc1.
  bool captions = true;  // SignalCaptions in a CDP on line 9.
};

// Counts from 10:00:00:00, with drop-frame numbering at 29.97 and 59.94, and by pairs of frames
// above 30 a second.
CardTimecode SignalTimecode(const VideoProps& format, uint32_t number);
// The first field's CEA-608 pair, with parity: a roll-up caption over and over.
std::array<uint8_t, 2> SignalCaptions(uint32_t number);

// One tick of an input, as a script may change it.
struct Arrival {
  uint32_t number = 0;
  bool video = true;
  bool audio = true;
  bool apart = false;  // Video and audio come in two callbacks.
  bool noSignal = false;

  // Runs on the finished picture, in the card's pixel format.
  std::function<void(const VideoProps&, std::span<uint8_t>)> paint;
  int64_t hardwareTime = 0;  // In 100 ns.
  Timecodes timecodes;

  // The tone goes on from where the last arrival ended, unless `sound` is given.
  int samples = 0;
  std::function<void(const AudioProps&, std::span<uint8_t>)> sound;

  // Lines that are not here are blank; an empty one is handed out as null.
  VancLines vanc;
  // Yuv8 or Yuv10. At first Yuv8 only when the picture is.
  decklink::PixelFormat vancFormat = decklink::PixelFormat::Yuv10;
};

// One slot of an output.
struct PlayedFrame {
  int64_t slot = 0;  // From 0, when the output was enabled.
  decklink::DisplayMode mode = decklink::DisplayMode::Unknown;

  // No new frame was due. The picture is then the last one, without its timecode and VANC.
  bool repeated = false;
  VideoProps video;  // Of one eye; top-down. Without a fourcc before the first frame.
  std::optional<uint32_t> pictureNumber;
  std::shared_ptr<const std::vector<uint8_t>> picture;  // Only when pictures are kept.
  const void* address = nullptr;                        // Where the card read it.
  const void* rightEyeAddress = nullptr;
  std::optional<int64_t> scheduledTime;  // In 100 ns.
  Timecodes timecodes;
  VancLines vanc;  // Those that are not all zero.

  // Empty in a slot for which there was no sound at all.
  AudioProps audio;
  std::vector<uint8_t> sound;
  int silentSamples = 0;  // Those of `sound` that the card had to make up.
};

}  // namespace zd::sim
