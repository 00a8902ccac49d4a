// Timecodes as frame counts, with drop-frame numbering, and as BCD.
#pragma once

#include "interfaces/media_types.h"

namespace zd {

inline constexpr FrameTimecode kNoTimecode = {.flags = kTimecodeAbsent};

constexpr bool IsAbsent(const FrameTimecode& timecode) { return timecode.flags & kTimecodeAbsent; }

// Above 45 frames a second, two frames share each number as its first and second field.
constexpr bool CountsFields(double rate) { return rate > 45; }

// Only 29.97 and 59.94 frames a second drop numbers.
bool IsDropFrameRate(double rate);

enum class DropFrame { FromFlags, No, Yes };

// -1 for an absent timecode. A rate of 0 is taken from the flags.
int64_t TimecodeToFrames(const FrameTimecode& timecode, double rate,
                         DropFrame drop = DropFrame::FromFlags);

// Absent for a negative count. Hours do not wrap at 24. A rate of 0 counts 30 frames a second.
FrameTimecode FramesToTimecode(int64_t frames, double rate, bool dropFrame);

// Hours in the highest byte, frames in the lowest.
inline constexpr uint32_t kNoBcdTimecode = 0xFFFFFFFF;

FrameTimecode TimecodeFromBcd(uint32_t bcd);
uint32_t TimecodeToBcd(const FrameTimecode& timecode);

// A timecode as cards deliver and take it.
struct CardTimecode {
  uint8_t hours = 0;
  uint8_t minutes = 0;
  uint8_t seconds = 0;
  uint8_t frames = 0;
  bool dropFrame = false;

  bool operator==(const CardTimecode&) const = default;
};

// A rate of 0 gives neither rate flags nor the drop-frame flag.
FrameTimecode TimecodeFromCard(const CardTimecode& card, double rate);
CardTimecode TimecodeToCard(const FrameTimecode& timecode);

}  // namespace zd
