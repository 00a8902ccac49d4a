// The records that describe pictures, sound and time. Their layout is a binary contract.
// All times in the SDK are counts of 100 ns.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zd {

inline constexpr int64_t kTicksPerMillisecond = 10'000;
inline constexpr int64_t kTicksPerSecond = 10'000'000;

// A pixel format: four characters in memory order, or the first word of a DirectShow RGB subtype.
using FourCC = uint32_t;

constexpr FourCC MakeFourCC(const char (&text)[5]) {
  FourCC code = 0;
  for (int i = 3; i >= 0; --i) code = code << 8 | static_cast<uint8_t>(text[i]);
  return code;
}

inline constexpr FourCC kYUY2 = MakeFourCC("YUY2");
inline constexpr FourCC kUYVY = MakeFourCC("UYVY");
inline constexpr FourCC kYVYU = MakeFourCC("YVYU");
inline constexpr FourCC kHDYC = MakeFourCC("HDYC");  // UYVY with BT.709 colours.
inline constexpr FourCC kV210 = MakeFourCC("v210");
inline constexpr FourCC kR210 = MakeFourCC("r210");
inline constexpr FourCC kNV12 = MakeFourCC("NV12");
inline constexpr FourCC kYV12 = MakeFourCC("YV12");
inline constexpr FourCC kI420 = MakeFourCC("I420");
inline constexpr FourCC kY422 = MakeFourCC("Y422");
inline constexpr FourCC kY444 = MakeFourCC("Y444");
inline constexpr FourCC kYVU9 = MakeFourCC("YVU9");
inline constexpr FourCC kIYU2 = MakeFourCC("IYU2");
inline constexpr FourCC kMJPG = MakeFourCC("MJPG");
inline constexpr FourCC kRGB1 = 0xE436EB78;
inline constexpr FourCC kRGB4 = 0xE436EB79;
inline constexpr FourCC kRGB8 = 0xE436EB7A;
inline constexpr FourCC kRGB565 = 0xE436EB7B;
inline constexpr FourCC kRGB555 = 0xE436EB7C;
inline constexpr FourCC kRGB24 = 0xE436EB7D;
inline constexpr FourCC kRGB32 = 0xE436EB7E;
inline constexpr FourCC kARGB1555 = 0x297C55AF;
inline constexpr FourCC kARGB4444 = 0x6E6415E6;
inline constexpr FourCC kARGB32 = 0x773C9AC0;

// A format value is one of these standard formats, with any of the stereo flags below.
enum VideoFormatIndex : uint32_t {
  eMVF_Custom,
  eMVF_NTSC,
  eMVF_NTSC_2398p,
  eMVF_NTSC_16x9,
  eMVF_PAL,
  eMVF_PAL_16x9,
  eMVF_HD720_50p,
  eMVF_HD720_5994p,
  eMVF_HD720_60p,
  eMVF_HD1080_2398p,
  eMVF_HD1080_24p,
  eMVF_HD1080_25p,
  eMVF_HD1080_2997p,
  eMVF_HD1080_30p,
  eMVF_HD1080_50i,
  eMVF_HD1080_5994i,
  eMVF_HD1080_60i,
  eMVF_HD1080_50p,
  eMVF_HD1080_5994p,
  eMVF_HD1080_60p,
  eMVF_2K_DCI_2398p,
  eMVF_2K_DCI_24p,
  eMVF_2K_DCI_25p,
  eMVF_2K_DCI_50p,
  eMVF_2K_DCI_5994p,
  eMVF_2K_DCI_60p,
  eMVF_2K_2398p,
  eMVF_2K_24p,
  eMVF_2K_25p,
  eMVF_4K_UHD_50i,
  eMVF_4K_UHD_5994i,
  eMVF_4K_UHD_60i,
  eMVF_4K_UHD_2398p,
  eMVF_4K_UHD_24p,
  eMVF_4K_UHD_25p,
  eMVF_4K_UHD_2997p,
  eMVF_4K_UHD_30p,
  eMVF_4K_DCI_2398p,
  eMVF_4K_DCI_24p,
  eMVF_4K_DCI_25p,
  eMVF_4K_UHD_50p,
  eMVF_4K_UHD_5994p,
  eMVF_4K_UHD_60p,
  eMVF_4K_DCI_50p,
  eMVF_4K_DCI_5994p,
  eMVF_4K_DCI_60p,
  eMVF_Disabled,
};

inline constexpr uint32_t kFormatIndexMask = 0xFF;
inline constexpr uint32_t kStereoSideBySide = 0x200;
inline constexpr uint32_t kStereoTopBottom = 0x400;
inline constexpr uint32_t kStereoAutoDetect = 0x800;
// Each eye has the format's full size, so the frame is twice as wide or twice as high.
inline constexpr uint32_t kStereoFullSize = 0x1000;
inline constexpr uint32_t kStereoPackingMask = kStereoSideBySide | kStereoTopBottom;
inline constexpr uint32_t kFormatFlagsMask = kStereoPackingMask | kStereoFullSize;

// Inverse and Field only occur in overrides.
enum class Scan : int32_t { Auto, TopFirst, BottomFirst, Progressive, Inverse, Field };

// How a picture is put into a frame of another shape. With Stretch, comparisons ignore the aspect.
enum class AspectMode : uint32_t { Auto, Stretch, Fit, Fill, Centre };

// A field of zero is not set.
struct VideoProps {
  uint32_t format = eMVF_Custom;
  FourCC fourcc = 0;
  int32_t width = 0;
  // RGB follows the bitmap rule: positive is bottom-up, negative top-down. YUV is always top-down.
  int32_t height = 0;
  int32_t rowBytes = 0;
  Scan scan = Scan::Auto;
  int16_t aspectX = 0;
  int16_t aspectY = 0;
  uint32_t reserved = 0;
  double rate = 0;
  AspectMode aspectMode = AspectMode::Auto;
  uint32_t formatFlags = 0;

  bool operator==(const VideoProps&) const = default;
};

static_assert(sizeof(VideoProps) == 48 && offsetof(VideoProps, fourcc) == 4 &&
              offsetof(VideoProps, width) == 8 && offsetof(VideoProps, height) == 12 &&
              offsetof(VideoProps, rowBytes) == 16 && offsetof(VideoProps, scan) == 20 &&
              offsetof(VideoProps, aspectX) == 24 && offsetof(VideoProps, aspectY) == 26 &&
              offsetof(VideoProps, rate) == 32 && offsetof(VideoProps, aspectMode) == 40 &&
              offsetof(VideoProps, formatFlags) == 44);

inline constexpr int32_t kMaxAudioChannels = 32;
inline constexpr int32_t kFloatBits = -32;

struct AudioProps {
  int32_t channels = 0;  // Negative: audio is disabled.
  int32_t rate = 0;
  int32_t bits = 0;  // 16, 20, 24, 32 or kFloatBits.
  uint32_t channelMask = 0;

  bool operator==(const AudioProps&) const = default;
};

static_assert(sizeof(AudioProps) == 16 && offsetof(AudioProps, rate) == 4 &&
              offsetof(AudioProps, bits) == 8 && offsetof(AudioProps, channelMask) == 12);

struct AVProps {
  VideoProps video;
  AudioProps audio;
  uint8_t opaque[2076] = {};  // Belongs to other modules of the SDK and is carried unchanged.
  int32_t signalLocked = 0;
};

static_assert(sizeof(AVProps) == 2144 && offsetof(AVProps, audio) == 48 &&
              offsetof(AVProps, signalLocked) == 2140);

inline constexpr uint32_t kTimecodeDropFrame = 0x1;
inline constexpr uint32_t kTimecodeRate24 = 0x10;
inline constexpr uint32_t kTimecodeRate25 = 0x20;
inline constexpr uint32_t kTimecodeRate30 = 0x40;
inline constexpr uint32_t kTimecodeFieldRate = 0x100;
inline constexpr uint32_t kTimecodeSecondField = 0x200;
inline constexpr uint32_t kTimecodeFromCard = 0x1000;
inline constexpr uint32_t kTimecodeAbsent = 0x80000000;

struct FrameTimecode {
  int32_t hours = 0;
  int32_t minutes = 0;
  int32_t seconds = 0;
  int32_t frames = 0;
  uint32_t flags = 0;
  uint32_t counter = 0;

  bool operator==(const FrameTimecode&) const = default;
};

static_assert(sizeof(FrameTimecode) == 24 && offsetof(FrameTimecode, minutes) == 4 &&
              offsetof(FrameTimecode, seconds) == 8 && offsetof(FrameTimecode, frames) == 12 &&
              offsetof(FrameTimecode, flags) == 16 && offsetof(FrameTimecode, counter) == 20);

inline constexpr uint64_t kStreamBreak = 0x1;
inline constexpr uint64_t kDiscontinuity = 0x2;
// With kStreamBreak these say that the stream stopped or paused instead of starting.
inline constexpr uint64_t kStreamStopped = 0x10;
inline constexpr uint64_t kStreamPaused = 0x20;
inline constexpr uint64_t kStreamStateMask = kStreamBreak | kStreamStopped | kStreamPaused;
inline constexpr uint64_t kDuplicateFrame = 0x40;
inline constexpr uint64_t kSlotsSkipped = 0x80;
inline constexpr uint64_t kLiveFrame = 0x100;
inline constexpr uint64_t kNetworkFrame = 0x200;

struct FrameTimes {
  int64_t start = 0;
  int64_t stop = 0;
  FrameTimecode timecode;
  uint64_t flags = 0;

  bool operator==(const FrameTimes&) const = default;
};

static_assert(sizeof(FrameTimes) == 48 && offsetof(FrameTimes, stop) == 8 &&
              offsetof(FrameTimes, timecode) == 16 && offsetof(FrameTimes, flags) == 40);

}  // namespace zd
