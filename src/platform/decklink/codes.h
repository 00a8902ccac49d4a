// The codes and flags of the card API.
#pragma once

#include "platform/decklink/declare.h"

namespace zd::decklink {

enum class DisplayMode : uint32_t {
  None = 0,                // The format has no mode.
  Unknown = Code("iunk"),  // No mode is set, or there is no signal.
  Ntsc = Code("ntsc"),
  NtscProgressive = Code("ntsp"),
  Ntsc2398 = Code("nt23"),
  Pal = Code("pal "),
  PalProgressive = Code("palp"),
  Hd720p50 = Code("hp50"),
  Hd720p5994 = Code("hp59"),
  Hd720p60 = Code("hp60"),
  Hd1080p2398 = Code("23ps"),
  Hd1080p24 = Code("24ps"),
  Hd1080p25 = Code("Hp25"),
  Hd1080p2997 = Code("Hp29"),
  Hd1080p30 = Code("Hp30"),
  Hd1080i50 = Code("Hi50"),
  Hd1080i5994 = Code("Hi59"),
  Hd1080i60 = Code("Hi60"),
  Hd1080p50 = Code("Hp50"),
  Hd1080p5994 = Code("Hp59"),
  Hd1080p60 = Code("Hp60"),
  Dci2k2398 = Code("2d23"),
  Dci2k24 = Code("2d24"),
  Dci2k25 = Code("2d25"),
  Film2k2398 = Code("2k23"),
  Film2k24 = Code("2k24"),
  Film2k25 = Code("2k25"),
  Uhd2398 = Code("4k23"),
  Uhd24 = Code("4k24"),
  Uhd25 = Code("4k25"),
  Uhd2997 = Code("4k29"),
  Uhd30 = Code("4k30"),
  Uhd50 = Code("4k50"),
  Uhd5994 = Code("4k59"),
  Uhd60 = Code("4k60"),
  Dci4k2398 = Code("4d23"),
  Dci4k24 = Code("4d24"),
  Dci4k25 = Code("4d25"),
};

// Pictures are top-down in all of them.
enum class PixelFormat : uint32_t {
  None = 0xFFFFFFFF,
  Yuv8 = Code("2vuy"),
  Yuv10 = Code("v210"),
  Rgb10 = Code("r210"),
  Bgra8 = Code("BGRA"),
  Argb8 = 32,
};

// A driver may give other answers, for a mode that it would have to convert.
enum class ModeSupport : uint32_t { No = 0, Yes = 1 };

// What a card is and can do.
enum class Attribute : uint32_t {
  // Numbers.
  PersistentId = Code("peid"),
  VideoInputs = Code("vicn"),
  AudioInputs = Code("aicn"),
  VideoOutputs = Code("vocn"),
  MaxAudioChannels = Code("mach"),
  BusyState = Code("dbst"),  // On drivers without the status interface.
  // Flags.
  FullDuplex = Code("fdup"),
  FormatDetection = Code("infd"),
  SerialPort = Code("hspt"),
  IdleOutput = Code("idou"),
  Bypass = Code("byps"),
  InternalKeying = Code("keyi"),
  ExternalKeying = Code("keye"),
  HdKeying = Code("keyh"),
};

enum class StatusItem : uint32_t { BusyState = Code("busy") };

inline constexpr uint32_t kCaptureBusy = 0x1;
inline constexpr uint32_t kPlaybackBusy = 0x2;

// What can be configured.
enum class ConfigItem : uint32_t {
  // Numbers.
  VideoInput = Code("vicn"),
  AudioInput = Code("aicn"),
  VideoOutput = Code("vocn"),
  IdleOutput = Code("voio"),
  Bypass = Code("byps"),  // One of the two values below, or a watchdog time in milliseconds.
  // Flags.
  LowLatencyOutput = Code("llvo"),
  FlickerRemoval = Code("fdfr"),
};

inline constexpr int64_t kBypassOff = -1;
inline constexpr int64_t kBypassOn = 0;

enum class IdleOutput : uint32_t {
  Black = Code("blac"),
  LastFrame = Code("lafa"),
  Desktop = Code("desk"),
};

// Video connections, in and out.
inline constexpr uint32_t kVideoSdi = 0x1;
inline constexpr uint32_t kVideoHdmi = 0x2;
inline constexpr uint32_t kVideoOpticalSdi = 0x4;
inline constexpr uint32_t kVideoComponent = 0x8;
inline constexpr uint32_t kVideoComposite = 0x10;
inline constexpr uint32_t kVideoSVideo = 0x20;

// Audio connections.
inline constexpr uint32_t kAudioEmbedded = 0x1;
inline constexpr uint32_t kAudioAes = 0x2;
inline constexpr uint32_t kAudioAnalog = 0x4;
inline constexpr uint32_t kAudioXlr = 0x8;
inline constexpr uint32_t kAudioRca = 0x10;
inline constexpr uint32_t kAudioSecondAnalog = 0x20;
inline constexpr uint32_t kAudioThirdAnalog = 0x40;

// Audio connections as the older configuration interface names them.
enum class OlderAudioConnection : uint32_t {
  Embedded = Code("embd"),
  Aes = Code("aes "),
  Analog = Code("anlg"),
  Xlr = Code("axlr"),
  Rca = Code("arca"),
};

// Flags of a video input.
inline constexpr uint32_t kInputDetectFormat = 0x1;
inline constexpr uint32_t kInputDualStream3D = 0x2;

// Flags of a detected signal.
inline constexpr uint32_t kSignalRgb444 = 0x2;

// Flags of a captured frame.
inline constexpr uint32_t kFrameHasNoSignal = 0x80000000;

// Flags of a video output.
inline constexpr uint32_t kOutputVanc = 0x1;
inline constexpr uint32_t kOutputVitc = 0x2;
inline constexpr uint32_t kOutputRp188 = 0x4;
inline constexpr uint32_t kOutputDualStream3D = 0x10;

// The only rate that a card takes or gives.
inline constexpr uint32_t kAudioRate = 48000;

// The value is ours.
enum class AudioStream : uint32_t { Continuous = 0 };

// The values of the first and the last are ours.
enum class Completion : uint32_t { Shown = 0, Late = 1, Dropped = 2, Flushed = 3 };

enum class ReferenceStatus : uint32_t { None = 0, NotSupported = 1, Locked = 2 };

// The frame is the left eye, and the right eye comes separately.
enum class Packing3D : uint32_t { LeftOnly = Code("left") };

enum class TimecodeFormat : uint32_t {
  Rp188Any = Code("rp18"),  // Capture only.
  Rp188Vitc1 = Code("rpv1"),
  Rp188Vitc2 = Code("rp12"),
  Rp188Ltc = Code("rplt"),
  Vitc = Code("vitc"),
  VitcField2 = Code("vit2"),
  Serial = Code("seri"),
};

// Flags of a timecode.
inline constexpr uint32_t kCardDropFrame = 0x1;

}  // namespace zd::decklink
