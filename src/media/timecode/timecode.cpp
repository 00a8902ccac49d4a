/*
 * Translates timecodes to frame counts and back, and to the BCD and card layouts. Numbers per
 * second are the common measure: above 45 frames a second a number covers two frames, and flags
 * record which of the two is meant. The count is halved before the split into hours, minutes,
 * seconds and frames, and doubled after the reverse sum, so drop-frame arithmetic works at 30
 * numbers a second.
 */
#include "media/timecode/timecode.h"

#include "foundation/media_time.h"
#include "foundation/rounding.h"

namespace zd {
namespace {

constexpr int kDefaultRate = 30;
constexpr uint32_t kAnyRateFlags = 0xFF0;

// Drop-frame numbering skips two numbers at the start of every minute but each tenth.
constexpr int kDropFrameRate = 30;
constexpr int kDroppedNumbers = 2;
constexpr int kFramesInShortMinute = 60 * kDropFrameRate - kDroppedNumbers;
constexpr int kFramesInTenMinutes = 10 * kFramesInShortMinute + kDroppedNumbers;

// The numbers skipped before a frame.
int64_t NumbersDroppedBefore(int64_t frame) {
  // Taking off 2 makes the first minute of each ten the long one. Frame 1799 still gives 0; frame
  // 1800 gives one short minute, so 2 is added and it is numbered 1802, or 00:01:00;02. A
  // remainder of 0 or 1 goes negative, but the division truncates to 0.
  const int64_t shortMinutes =
      (frame % kFramesInTenMinutes - kDroppedNumbers) / kFramesInShortMinute;
  return kDroppedNumbers * (frame / kFramesInTenMinutes * 9 + shortMinutes);
}

// How many frame numbers a second has.
int NumbersPerSecond(double rate) {
  constexpr int kHighestRate = 1'000'000;
  const int rounded = std::clamp(RoundToInt32(rate), 0, kHighestRate);
  return CountsFields(rounded) ? rounded / 2 : rounded;
}

int NumbersPerSecondOfFlags(uint32_t flags) {
  if (!(flags & kAnyRateFlags)) return kDefaultRate;
  if (flags & kTimecodeRate30) return 30;
  if (flags & kTimecodeRate25) return 25;
  return flags & kTimecodeRate24 ? 24 : 0;
}

int32_t FromBcd(uint32_t byte) { return (byte >> 4 & 0xF) * 10 + (byte & 0xF); }

// 23 becomes 0x23; the mask keeps a value too large for two digits out of the neighbouring byte.
uint32_t ToBcd(uint32_t value) { return (value / 10 << 4 | value % 10) & 0xFF; }

}  // namespace

bool IsDropFrameRate(double rate) {
  constexpr double kLeastShortfall = 0.005;
  // 29.97 lies 0.03 below 30 and passes, an exact 30 does not.
  const int rounded = RoundToInt32(rate);
  return (rounded == kDropFrameRate || rounded == 2 * kDropFrameRate) &&
         rounded - rate >= kLeastShortfall;
}

int64_t TimecodeToFrames(const FrameTimecode& timecode, double rate, DropFrame drop) {
  if (IsAbsent(timecode)) return -1;

  int perSecond = NumbersPerSecond(rate);
  if (perSecond == 0) perSecond = NumbersPerSecondOfFlags(timecode.flags);
  const int64_t minutes = int64_t{timecode.hours} * 60 + timecode.minutes;
  int64_t count = (minutes * 60 + timecode.seconds) * perSecond + timecode.frames;

  const bool drops =
      drop == DropFrame::FromFlags ? timecode.flags & kTimecodeDropFrame : drop == DropFrame::Yes;
  // 00:10:00;00 sums to 18000 and has nine dropping minutes behind it, so 18 come off and 17982 is
  // left.
  if (drops && perSecond == kDropFrameRate) count -= kDroppedNumbers * (minutes - minutes / 10);

  if (timecode.flags & kTimecodeSecondField) return 2 * count + 1;
  return timecode.flags & kTimecodeFieldRate || CountsFields(rate) ? 2 * count : count;
}

FrameTimecode FramesToTimecode(int64_t frames, double rate, bool dropFrame) {
  if (frames < 0) return kNoTimecode;

  const bool drops = dropFrame && IsDropFrameRate(rate);
  int perSecond = NumbersPerSecond(rate);
  // Built before the default of 30 is put in, so an unknown rate is not flagged as 30.
  uint32_t flags = TimecodeRateFlags(perSecond, drops);
  if (CountsFields(RoundToInt32(rate))) {
    // At 60 frames a second, count 61 becomes the second field of number 30.
    flags |= frames % 2 ? kTimecodeSecondField : kTimecodeFieldRate;
    frames /= 2;
  }
  if (perSecond == 0) perSecond = kDefaultRate;

  const uint64_t number =
      static_cast<uint64_t>(frames) + (drops ? NumbersDroppedBefore(frames) : 0);
  const uint64_t seconds = number / perSecond;
  return {.hours = static_cast<int32_t>(seconds / 3600),
          .minutes = static_cast<int32_t>(seconds / 60 % 60),
          .seconds = static_cast<int32_t>(seconds % 60),
          .frames = static_cast<int32_t>(number % perSecond),
          .flags = flags};
}

FrameTimecode TimecodeFromBcd(uint32_t bcd) {
  constexpr uint32_t kHourBits = 0x7F;
  // Tested before decoding, as the marker would otherwise read as 85 hours.
  if (bcd == kNoBcdTimecode) return kNoTimecode;
  return {FromBcd(bcd >> 24 & kHourBits), FromBcd(bcd >> 16), FromBcd(bcd >> 8), FromBcd(bcd)};
}

uint32_t TimecodeToBcd(const FrameTimecode& timecode) {
  if (IsAbsent(timecode)) return kNoBcdTimecode;
  return ToBcd(timecode.hours) << 24 | ToBcd(timecode.minutes) << 16 |
         ToBcd(timecode.seconds) << 8 | ToBcd(timecode.frames);
}

FrameTimecode TimecodeFromCard(const CardTimecode& card, double rate) {
  return {card.hours, card.minutes, card.seconds, card.frames,
          TimecodeRateFlags(RoundToInt32(rate), card.dropFrame) | kTimecodeFromCard};
}

CardTimecode TimecodeToCard(const FrameTimecode& timecode) {
  return {static_cast<uint8_t>(timecode.hours), static_cast<uint8_t>(timecode.minutes),
          static_cast<uint8_t>(timecode.seconds), static_cast<uint8_t>(timecode.frames),
          (timecode.flags & kTimecodeDropFrame) != 0};
}

}  // namespace zd
