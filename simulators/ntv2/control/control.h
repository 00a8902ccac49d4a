// How tests steer and watch the simulated NTV2 cards. Left alone, the simulator offers one card of
// the default kind that runs in real time. Every process has cards of its own.
//
// Each method of INtv2Driver and INtv2Card that answers an HRESULT is logged, and can be made to
// fail, under its own name.
#pragma once

#include "platform/com/com_ptr.h"
#include "platform/ntv2/card.h"
#include "simulators/common/call_log.h"
#include "simulators/common/ticker.h"

#include <span>

namespace zd::sim {

struct Ntv2Signal {
  ntv2::VideoFormat format = ntv2::VideoFormat::Unknown;
  // Runs from 01:00:00:00 with the ring's frames, in drop-frame numbers where the rate has them.
  // Without it the card goes on reporting the last one.
  bool hasTimecode = true;
};

struct Ntv2CardProfile {
  std::string identifier = "Sim0";
  uint32_t deviceId = ntv2::kMultiformatDevices[0];
  uint32_t channels = 4;
  uint32_t videoInputs = 4;
  uint32_t videoOutputs = 4;
  uint32_t audioSystems = 4;
  uint32_t audioChannels = 16;
  int32_t usableFrames = 64;
  bool hasHdmi = true;  // In and out.
  bool hasAnalog = false;
  bool has4K = false;
  // Otherwise a transfer only stamps a captured picture with its number, and costs next to nothing.
  bool movesData = true;
  // On every input, to begin with.
  Ntv2Signal signal = {ntv2::VideoFormat::HD1080i50};
};

struct Ntv2ChannelState {
  bool enabled = false;
  uint32_t control = 0;
  ntv2::VideoFormat format = ntv2::VideoFormat::Unknown;
  ntv2::FrameRate rate = ntv2::FrameRate::Unknown;
  ntv2::BufferFormat bufferFormat = ntv2::BufferFormat::V210;
  ntv2::VancMode vanc = ntv2::VancMode::Off;
  // Of the SDI connector with the channel's number.
  ntv2::Direction direction = ntv2::Direction::Input;
  ntv2::VideoFormat outputStandard = ntv2::VideoFormat::Unknown;
  ntv2::AudioSystem outputAudio = 0;
};

struct Ntv2AudioState {
  uint32_t control = ntv2::kAudioPlayoutBit;
  ntv2::InputSource input = ntv2::InputSource::Sdi1;
  uint32_t channels = 0;
  uint32_t rate = 48000;
  bool largeBuffer = false;
};

// A frame that has moved between the host and a ring. The bytes last for the call only.
struct Ntv2Transferred {
  ntv2::Direction direction = ntv2::Direction::Input;
  ntv2::Channel channel = 0;
  int32_t bufferLevel = 0;  // Afterwards.
  // In the host's memory, and as long as the host said.
  std::span<const uint8_t> video;
  std::span<const uint8_t> audio;
  ntv2::Timecode timecode;
  ntv2::TimecodeFormat timecodeFormat = ntv2::TimecodeFormat::Unknown;
};

class Ntv2CardControl {
 public:
  // For what another program might do to the card.
  virtual ntv2::INtv2Card& Card() = 0;
  virtual CallLog& Log() = 0;

  // Without a signal a capturing ring gets no interrupts, and counts the frames as dropped.
  virtual void SetSignal(ntv2::InputSource input, const Ntv2Signal& signal) = 0;

  // Lets frame times pass on one ring; answers 0 unless it runs. The frames that an input takes are
  // numbered from the ring's start, in the test picture and in the test tone.
  virtual int Step(ntv2::Direction direction, ntv2::Channel channel, int frames = 1) = 0;
  virtual ntv2::CirculateStatus Ring(ntv2::Direction direction, ntv2::Channel channel) = 0;

  // Runs on the host's thread at the end of each transfer.
  virtual void Watch(std::function<void(const Ntv2Transferred&)> watcher) = 0;

  virtual Ntv2ChannelState ChannelState(ntv2::Channel channel) = 0;
  virtual Ntv2AudioState AudioState(ntv2::AudioSystem system) = 0;
  virtual ntv2::ReferenceSource Reference() = 0;
  virtual uint32_t Register(const ntv2::RegisterField& field) = 0;
  // The router source that feeds that input; 0 for none.
  virtual uint32_t RoutedTo(ntv2::RouterInput input, ntv2::Channel channel) = 0;

 protected:
  ~Ntv2CardControl() = default;
};

inline constexpr CLSID kNtv2SimulatorClass = {
    0x5A44A7F0, 0x3C9D, 0x4E71, {0xB2, 0x58, 0x6F, 0x14, 0xD0, 0x9A, 0x27, 0xE3}};

struct INtv2Simulator : IUnknown {
  // Replaces the cards that later scans find.
  virtual void Install(const std::vector<Ntv2CardProfile>& cards, Pace pace) = 0;
  virtual Ntv2CardControl& Card(size_t index) = 0;
  // The calls of INtv2Driver.
  virtual CallLog& Log() = 0;
};

}  // namespace zd::sim

__CRT_UUID_DECL(zd::sim::INtv2Simulator, 0x5A44A7F1, 0x3C9D, 0x4E71, 0xB2, 0x58, 0x6F, 0x14, 0xD0,
                0x9A, 0x27, 0xE3)
