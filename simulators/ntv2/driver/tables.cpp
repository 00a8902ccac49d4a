/*
 * Works out rasters, frame rates, audio cadence, router fields and timecode words as pure
 * functions, with no state between calls. Unknown rates and formats without a size come out as 0,
 * which callers test for. Packing and unpacking a timecode share one layout and must change
 * together.
 */
#include "simulators/ntv2/driver/tables.h"

#include "aja/maps.h"
#include "foundation/rounding.h"
#include "media/timecode/timecode.h"

#include <bit>

namespace zd::sim {
namespace {

using namespace ntv2;

constexpr double kSlow = 1000.0 / 1001;
// In the order of FrameRate.
constexpr double kRates[] = {0,  60, 60 * kSlow, 30,  30 * kSlow,  25, 24,        24 * kSlow,
                             50, 48, 48 * kSlow, 120, 120 * kSlow, 15, 15 * kSlow};

// The three words: a mark, the digits and the format.
constexpr uint32_t kTimecodeReceived = 0x10000;
using TimecodeDigits = std::array<uint8_t, 4>;

// A 720-row picture gets 20 extra rows in either VANC mode. One of 1080 rows becomes 1112 rows
// high, or 1114 with Taller.
int32_t VancRows(int32_t pictureRows, VancMode vanc) {
  if (vanc == VancMode::Off) return 0;
  if (pictureRows < 1080) return 20;
  return vanc == VancMode::Taller ? 34 : 32;
}

}  // namespace

VideoProps RasterOf(VideoFormat format, BufferFormat bufferFormat, VancMode vanc) {
  VideoProps raster = aja::PropsFromCard(format, bufferFormat);
  // A height of 0 stays 0, so that a format without a size is not given one by its VANC rows.
  if (raster.height > 0 && CanCarryVanc(format)) raster.height += VancRows(raster.height, vanc);
  return raster;
}

double FramesPerSecond(FrameRate rate) {
  const auto code = static_cast<size_t>(rate);
  return code < std::size(kRates) ? kRates[code] : 0;
}

int64_t SamplesBefore(FrameRate rate, uint32_t sampleRate, int64_t frame) {
  const double perSecond = FramesPerSecond(rate);
  // Always counted from frame 0, so rounding errors do not add up from frame to frame.
  return perSecond > 0 ? RoundToInt64(static_cast<double>(frame) * sampleRate / perSecond) : 0;
}

// Four channels share a register, so that a write that ignores its mask shows.
RegisterField RouterFieldOf(RouterInput input, Channel channel) {
  constexpr uint32_t kFirstRegister = 1000;
  // Each field is 8 bits wide. Place 6, for example, lies in register 1001 with shift 16 and mask
  // 0xFF0000.
  const uint32_t place = static_cast<uint32_t>(input) * kMaxChannels + channel;
  const uint32_t shift = place % 4 * 8;
  return {kFirstRegister + place / 4, 0xFFu << shift, shift};
}

Rp188 PackTimecode(const Timecode& timecode, TimecodeFormat format) {
  const TimecodeDigits digits = {timecode.hours, timecode.minutes, timecode.seconds,
                                 timecode.frames};
  // The mark keeps even 00:00:00:00 from being three zero words, which a ring takes for no
  // timecode.
  return {kTimecodeReceived, std::bit_cast<uint32_t>(digits), static_cast<uint32_t>(format)};
}

Timecode UnpackTimecode(const Rp188& words) {
  const auto [hours, minutes, seconds, frames] = std::bit_cast<TimecodeDigits>(words[1]);
  const TimecodeFormat format = UnpackTimecodeFormat(words);
  // Drop-frame is not stored by itself but read back from the format.
  return {hours, minutes, seconds, frames,
          format == TimecodeFormat::Fps30Drop || format == TimecodeFormat::Fps60Drop};
}

TimecodeFormat UnpackTimecodeFormat(const Rp188& words) { return TimecodeFormat{words[2]}; }

// Above 45 frames a second it counts every frame, not pairs of them.
Rp188 TimecodeOfFrame(VideoFormat format, int64_t frame) {
  const double rate = FramesPerSecond(aja::FrameRateOf(format));
  const bool drops = IsDropFrameRate(rate);
  // Frame 0 of a signal is 01:00:00:00. At 25 frames a second that is 90,000 frames in, and frame
  // 30 becomes 01:00:01:05.
  const int64_t first =
      TimecodeToFrames({.hours = 1}, rate, drops ? DropFrame::Yes : DropFrame::No);
  FrameTimecode counted = FramesToTimecode(first + frame, rate, drops);
  if (CountsFields(rate)) {
    // The counted timecode numbers pairs and flags the second of each. Pair 12 with the flag set
    // becomes frame 25.
    counted.frames = counted.frames * 2 + (counted.flags & kTimecodeSecondField ? 1 : 0);
  }
  const CardTimecode digits = TimecodeToCard(counted);
  return PackTimecode({digits.hours, digits.minutes, digits.seconds, digits.frames},
                      aja::TimecodeFormatOf(aja::FormatFromCard(format), drops));
}

}  // namespace zd::sim
