/*
 * Produces what arrives at an input for one frame, from one of two sources. The generator works in
 * two steps: Next() settles number, time, timecode and captions, and Finish() adds picture and
 * tone once the caller has had its chance to change the arrival. FromCable() turns a frame that an
 * output played into the same kind of arrival, and keeps no state. Both hand over `paint` and
 * `sound` as functions that write later, in the receiver's format, so whatever these refer to must
 * still exist when they are called.
 */
#include "simulators/decklink/driver/feed.h"

#include "foundation/video_props.h"
#include "simulators/common/test_tone.h"

#include <algorithm>
#include <cstring>

namespace zd::sim {
namespace {

constexpr uint32_t kCaptionLine = 9;
constexpr uint8_t kCaptionDid = 0x61;
constexpr uint8_t kCdpSdid = 0x01;
constexpr uint8_t kNoCaption = 0x80;
constexpr int64_t kCableHardwareTime = 987 * kTicksPerSecond;

// Taking the difference of two running positions makes the counts of successive frames add up
// without drift, even where a rate gives no whole number of samples per frame.
int SamplesInFrame(DisplayMode mode, int64_t frame) {
  return static_cast<int>(SampleOfFrame(mode, frame + 1) - SampleOfFrame(mode, frame));
}

std::vector<uint8_t> CaptionLine(const VideoProps& format, uint32_t number) {
  const auto [first, second] = SignalCaptions(number);
  const auto cdp = CaptionCdp(format.rate, number, {first, second, kNoCaption, kNoCaption});
  return VancLine(format.width, {AncillaryPacket(kCaptionDid, kCdpSdid, cdp)});
}

void CarryRow(FourCC from, std::span<const uint8_t> source, FourCC to, std::span<uint8_t> target) {
  if (from == to) {
    std::memcpy(target.data(), source.data(), target.size());
  } else if (from == kV210) {
    const Words samples = UnpackV210(source);
    // Ten bits become eight by dropping the lowest two: 940 gives 235. The way back below turns
    // 235 into 940 again.
    for (size_t i = 0; i < target.size(); ++i) target[i] = static_cast<uint8_t>(samples[i] >> 2);
  } else {
    Words samples(source.begin(), source.end());
    for (uint16_t& sample : samples) sample <<= 2;
    std::ranges::fill(target, 0);
    PackV210(samples, target);
  }
}

// A receiver changes the depth of 4:2:2 pictures, and nothing else.
void CarryPicture(const PlayedFrame& played, const VideoProps& format, std::span<uint8_t> picture) {
  const VideoProps& sent = played.video;
  if (sent.fourcc != format.fourcc && IsRGB(sent.fourcc)) {
    std::ranges::fill(picture, 0);
    return;
  }
  const size_t sentBytes = RowBytes(sent.fourcc, sent.width);
  for (size_t y = 0; y < static_cast<size_t>(PropsRows(format)); ++y) {
    CarryRow(sent.fourcc, std::span(*played.picture).subspan(y * sent.rowBytes, sentBytes),
             format.fourcc, picture.subspan(y * format.rowBytes, format.rowBytes));
  }
}

// Samples keep their highest bytes; channels that were not sent are silent.
void CarrySound(const PlayedFrame& played, const AudioProps& format, std::span<uint8_t> sound) {
  std::ranges::fill(sound, 0);
  if (played.sound.empty()) return;
  const size_t sentBytes = played.audio.bits / 8;
  const size_t takenBytes = format.bits / 8;
  const size_t kept = std::min(sentBytes, takenBytes);
  const size_t channels = std::min(played.audio.channels, format.channels);
  for (size_t i = 0; i < sound.size() / SampleFrameBytes(format); ++i) {
    for (size_t channel = 0; channel < channels; ++channel) {
      // Little-endian samples have their highest bytes last, so both offsets count back from the
      // sample's end. From 32 to 16 bits, the first sample's bytes 2 and 3 go to 0 and 1; from 16
      // to 32 bits, they fill the upper half above zeros.
      std::memcpy(&sound[(i * format.channels + channel + 1) * takenBytes - kept],
                  &played.sound[(i * played.audio.channels + channel + 1) * sentBytes - kept],
                  kept);
    }
  }
}

}  // namespace

Incoming SignalGenerator::Next(const Signal& signal, DisplayMode enabled) {
  const DisplayMode mode = signal.mode == DisplayMode::Unknown ? enabled : signal.mode;
  const VideoProps format = PictureFormat(mode, PixelFormat::Yuv10);
  Arrival arrival{
      .number = number_, .hardwareTime = hardwareTime_, .samples = SamplesInFrame(mode, number_)};
  if (signal.timecode) {
    arrival.timecodes[decklink::TimecodeFormat::Rp188Vitc1] = SignalTimecode(format, number_);
  }
  if (signal.captions) arrival.vanc[kCaptionLine] = CaptionLine(format, number_);

  // Adding one frame's length to the running time, instead of working it out from the number,
  // keeps the clock from jumping when the mode changes.
  hardwareTime_ += TimeOfFrame(mode, number_ + 1) - TimeOfFrame(mode, number_);
  ++number_;
  return {signal.mode, signal.rgb, std::move(arrival)};
}

void SignalGenerator::Finish(const Signal& signal, Arrival& arrival) {
  // Takes over the script's own `paint` and runs it after the test picture, so that it draws on
  // top.
  arrival.paint = [this, whole = signal.wholePicture, number = arrival.number,
                   more = std::move(arrival.paint)](const VideoProps& format,
                                                    std::span<uint8_t> picture) {
    const TestPicture& pattern = PictureFor(format);
    whole ? pattern.Draw(number, picture) : pattern.Stamp(number, picture);
    if (more) more(format, picture);
  };
  if (!arrival.sound) {
    arrival.sound = [first = nextSample_](const AudioProps& format, std::span<uint8_t> sound) {
      WriteTone(format, first, sound);
    };
  }
  // Counts on even when a script brought its own sound, so that a later tone starts at the right
  // sample.
  nextSample_ += arrival.samples;
}

const TestPicture& SignalGenerator::PictureFor(const VideoProps& format) {
  if (!picture_ || format != pictureFormat_) picture_.emplace(pictureFormat_ = format);
  return *picture_;
}

Incoming FromCable(const PlayedFrame& played) {
  const int samples = played.sound.empty()
                          ? SamplesInFrame(played.mode, played.slot)
                          : static_cast<int>(played.sound.size() / SampleFrameBytes(played.audio));
  // Without a kept picture the mode is Unknown, which the input treats as no signal.
  return {.mode = played.picture ? played.mode : DisplayMode::Unknown,
          .rgb = IsRGB(played.video.fourcc),
          .arrival = {.paint = std::bind_front(CarryPicture, std::cref(played)),
                      .hardwareTime = kCableHardwareTime + TimeOfFrame(played.mode, played.slot),
                      .timecodes = played.timecodes,
                      .samples = samples,
                      .sound = std::bind_front(CarrySound, std::cref(played)),
                      .vanc = played.vanc}};
}

}  // namespace zd::sim
