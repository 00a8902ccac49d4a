// The code values of an NTV2 card. They are the card's own, except where marked as ours.
#pragma once

#include <cstdint>

namespace zd::ntv2 {

using Channel = uint32_t;
using AudioSystem = uint32_t;

inline constexpr Channel kMaxChannels = 8;

// Only the formats that the module has a use for are named. Interlaced ones count fields.
enum class VideoFormat : uint32_t {
  Unknown = 0,
  HD1080i50 = 1,
  HD1080i5994 = 2,
  HD1080i60 = 3,
  HD720p5994 = 4,
  HD720p60 = 5,
  HD1080p2997 = 8,
  HD1080p30 = 9,
  HD1080p25 = 10,
  HD1080p2398 = 11,
  HD1080p24 = 12,
  HD720p50 = 17,
  HD1080p50LevelB = 18,
  HD1080p5994LevelB = 19,
  HD1080p60LevelB = 20,
  HD1080p50 = 23,
  HD1080p5994 = 24,
  HD1080p60 = 25,
  SD525i5994 = 32,
  SD625i50 = 33,
  SD525p2398 = 34,
  Film2398 = 66,
  Film24 = 67,
  Film25 = 68,
  Uhd2398 = 83,
  Uhd24 = 84,
  Uhd25 = 85,
  Dci4K2398 = 89,
  Dci4K24 = 90,
  Dci4K25 = 91,
  Uhd2997 = 92,
  Uhd30 = 93,
};

// Only the high-definition formats have a raster with VANC rows.
constexpr bool CanCarryVanc(VideoFormat format) {
  const auto code = static_cast<uint32_t>(format);
  return (code >= 1 && code <= 30) || (code >= 110 && code <= 116);
}

enum class FrameRate : uint32_t {
  Unknown,
  Fps60,
  Fps5994,
  Fps30,
  Fps2997,
  Fps25,
  Fps24,
  Fps2398,
  Fps50,
  Fps48,
  Fps4795,
  Fps120,
  Fps11988,
  Fps15,
  Fps1498,
};

enum class BufferFormat : uint32_t { V210 = 0, Uyvy = 1, Argb = 2, Yuy2 = 5, None = 26 };

enum class InputSource : uint32_t {
  Sdi1 = 0,
  Analog = 1,
  Sdi2 = 2,
  Hdmi = 3,
  Sdi3 = 6,
  Sdi4 = 7,
  Sdi5 = 14,
  Sdi6 = 15,
  Sdi7 = 16,
  Sdi8 = 17,
};

enum class ReferenceSource : uint32_t {
  External,
  Sdi1,
  Sdi2,
  FreeRun,
  Analog,
  Hdmi,
  Sdi3,
  Sdi4,
  Sdi5,
  Sdi6,
  Sdi7,
  Sdi8,
  Invalid,
};

enum class TimecodeFormat : uint32_t {
  Unknown = 0,
  Fps24 = 1,
  Fps25 = 2,
  Fps30 = 3,
  Fps30Drop = 4,
  Fps50 = 6,
  Fps60 = 7,
  Fps60Drop = 8,
};

// Selects the AutoCirculate ring of one channel and direction.
enum class Crosspoint : uint32_t {};
// An output of the card's signal router.
enum class RouterSource : uint32_t {};

// Initialised is ours: a card may report any state other than the three below until it is started.
enum class CirculateState : uint32_t { Disabled = 0, Initialised = 1, Stopping = 4, Running = 5 };

enum class Widget : uint32_t { AnalogOutput = 32, HdmiOutput = 35 };

// These three are ours.
enum class Direction : uint32_t { Input, Output };
enum class VancMode : uint32_t { Off, Tall, Taller };
enum class RouterInput : uint32_t { FrameBuffer, ColourConverter, SdiOutput };

// Some bits of a register.
struct RegisterField {
  uint32_t number = 0;
  uint32_t mask = UINT32_MAX;
  uint32_t shift = 0;
};

inline constexpr RegisterField kTaskModeField = {10270};
inline constexpr RegisterField kMultiformatField = {267, 1 << 16, 16};
// Set before an output's ring is initialised.
inline constexpr RegisterField kPlayoutField = {95, 1 << 8, 8};
// The router's input for the HDMI and the analog output alike.
inline constexpr RegisterField kMonitorRoute = {141, 0xFF0000, 16};

// Who looks after the card on every frame.
inline constexpr uint32_t kTasksByDriver = 1;
inline constexpr uint32_t kTasksByApplication = 2;

// In a channel's control register: set while the raster has VANC rows.
inline constexpr uint32_t kChannelVancBit = 1u << 31;
// In an audio system's control register: cleared for playout.
inline constexpr uint32_t kAudioPlayoutBit = 1 << 3;

inline constexpr uint32_t kScanBoardMask = 256;

inline constexpr uint32_t kEightAudioSystemsDevice = 0x10538200;
// The one device with a single input and output that captures on its first channel.
inline constexpr uint32_t kFirstChannelCaptureDevice = 0x10244800;
inline constexpr uint32_t kMultiformatDevices[] = {0x10478300, 0x10518400, kEightAudioSystemsDevice,
                                                   0x10565400};

}  // namespace zd::ntv2
