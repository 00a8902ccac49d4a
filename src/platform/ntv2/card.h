// The narrow interface through which the module drives an NTV2 card. Identifiers, method order and
// records are our own; docs/aja-binding.md says what an implementation has to supply.
#pragma once

#include "platform/com/result.h"
#include "platform/ntv2/codes.h"

#include <array>

namespace zd::ntv2 {

// The class that answers INtv2Driver. While none is registered there are no cards.
inline constexpr CLSID kDriverClass = {
    0x5A44A700, 0x3C9D, 0x4E71, {0xB2, 0x58, 0x6F, 0x14, 0xD0, 0x9A, 0x27, 0xE3}};

struct DeviceInfo {
  uint32_t deviceId = 0;
  uint32_t boardNumber = 0;
  uint32_t boardType = 0;
  uint32_t channels = 0;
  uint32_t videoInputs = 0;
  uint32_t videoOutputs = 0;
  uint32_t audioSystems = 0;
  uint32_t audioChannels = 0;  // The most that a system carries: 16, 8 or 0.
  char identifier[64] = {};    // Terminated. Other processes must see the same text.
};

struct Route {
  RegisterField input;
  RouterSource source{};
};

// The three register words of an RP188 timecode.
using Rp188 = std::array<uint32_t, 3>;

struct Timecode {
  uint8_t hours = 0;
  uint8_t minutes = 0;
  uint8_t seconds = 0;
  uint8_t frames = 0;
  bool dropFrame = false;

  bool operator==(const Timecode&) const = default;
};

// A ring always carries one video channel, with its audio and its RP188 timecode.
struct CirculateSetup {
  Crosspoint crosspoint{};
  int32_t startFrame = 0;
  int32_t endFrame = 0;
  AudioSystem audioSystem = 0;
};

struct CirculateStatus {
  CirculateState state = CirculateState::Disabled;
  int32_t startFrame = 0;
  int32_t endFrame = 0;
  int32_t bufferLevel = 0;
};

// Audio is interleaved and 32 bits wide; pictures are top-down.
struct CaptureTransfer {
  void* video = nullptr;
  void* audio = nullptr;
  uint32_t videoBytes = 0;
  uint32_t audioBytes = 0;
  BufferFormat bufferFormat = BufferFormat::None;
};

struct CaptureReport {
  uint32_t audioBytes = 0;
  uint32_t framesDropped = 0;  // Since the ring was initialised.
  Rp188 timecode{};
};

struct PlayoutTransfer {
  const void* video = nullptr;
  const void* audio = nullptr;
  uint32_t videoBytes = 0;
  uint32_t audioBytes = 0;
  BufferFormat bufferFormat = BufferFormat::None;
  Channel timecodeSlot = 0;  // Written beside the slots that the card always writes.
  Rp188 timecode{};
};

// Any thread may call. All objects that are open on one card share its state.
struct INtv2Card : IUnknown {
  // What the device can do.
  virtual BOOL CanDoVideoFormat(VideoFormat format) = 0;
  virtual BOOL CanDoInputSource(InputSource source) = 0;
  virtual BOOL CanDoWidget(Widget widget) = 0;
  virtual int32_t UsableFrames(VideoFormat format, BufferFormat bufferFormat) = 0;
  // All rows of the raster, without rounding.
  virtual uint32_t RasterBytes(VideoFormat format, BufferFormat bufferFormat, VancMode vanc) = 0;
  // The card's audio cadence: the samples that go with the frame of that number.
  virtual uint32_t SamplesInFrame(FrameRate rate, uint32_t sampleRate, uint32_t frame) = 0;

  virtual HRESULT ReadRegister(const RegisterField& field, uint32_t* value) = 0;
  virtual HRESULT WriteRegister(const RegisterField& field, uint32_t value) = 0;
  virtual HRESULT WriteChannelControl(Channel channel, uint32_t bits, BOOL set) = 0;
  virtual HRESULT WriteAudioControl(AudioSystem system, uint32_t bits, BOOL set) = 0;

  virtual HRESULT EnableChannel(Channel channel) = 0;
  // Unknown without a signal.
  virtual HRESULT GetInputFormat(InputSource source, VideoFormat* format) = 0;
  virtual HRESULT SetVideoFormat(Channel channel, VideoFormat format) = 0;
  virtual HRESULT GetFrameRate(Channel channel, FrameRate* rate) = 0;
  virtual HRESULT SetFrameRate(Channel channel, FrameRate rate) = 0;
  virtual HRESULT GetBufferFormat(Channel channel, BufferFormat* format) = 0;
  virtual HRESULT SetBufferFormat(Channel channel, BufferFormat format) = 0;
  virtual HRESULT GetVancMode(Channel channel, VancMode* mode) = 0;
  virtual HRESULT SetVancMode(Channel channel, VancMode mode) = 0;
  virtual HRESULT GetReference(ReferenceSource* source) = 0;
  virtual HRESULT SetReference(ReferenceSource source) = 0;
  virtual HRESULT GetSdiDirection(Channel connector, Direction* direction) = 0;
  virtual HRESULT SetSdiDirection(Channel connector, Direction direction) = 0;
  // Gives the connector the standard of that format.
  virtual HRESULT SetSdiOutputStandard(Channel connector, VideoFormat format) = 0;

  virtual HRESULT SetAudioInput(AudioSystem system, InputSource source) = 0;
  virtual HRESULT SetAudioChannels(AudioSystem system, uint32_t channels) = 0;
  virtual HRESULT GetSampleRate(AudioSystem system, uint32_t* rate) = 0;
  virtual HRESULT SetSampleRate(AudioSystem system, uint32_t rate) = 0;
  virtual HRESULT UseLargeAudioBuffer(AudioSystem system) = 0;
  virtual HRESULT SetSdiOutputAudio(Channel connector, AudioSystem system) = 0;

  virtual void GetRouterField(RouterInput input, Channel channel, RegisterField* field) = 0;
  // Leaves all other routes as they are.
  virtual HRESULT ApplyRoutes(const Route* routes, uint32_t count) = 0;

  // Enables the vertical interrupt and subscribes to it.
  virtual HRESULT SubscribeVertical(Direction direction, Channel channel) = 0;
  // S_FALSE when no interrupt came. Must return within some tens of milliseconds.
  virtual HRESULT WaitForVertical(Direction direction, Channel channel) = 0;

  virtual HRESULT InitCirculate(const CirculateSetup& setup) = 0;
  virtual HRESULT StartCirculate(Crosspoint crosspoint) = 0;
  virtual HRESULT StopCirculate(Crosspoint crosspoint) = 0;
  virtual HRESULT GetCirculateStatus(Crosspoint crosspoint, CirculateStatus* status) = 0;
  // Both move the ring's next frame, and are done with the buffers when they return.
  virtual HRESULT Capture(Crosspoint crosspoint, const CaptureTransfer& transfer,
                          CaptureReport* report) = 0;
  virtual HRESULT Play(Crosspoint crosspoint, const PlayoutTransfer& transfer) = 0;

  // The format, not the timecode, says whether frames are dropped.
  virtual HRESULT EncodeTimecode(const Timecode& timecode, TimecodeFormat format, Rp188* words) = 0;
  virtual HRESULT DecodeTimecode(const Rp188& words, Timecode* timecode) = 0;
};

struct INtv2Driver : IUnknown {
  // Looks for cards now.
  virtual HRESULT Scan(uint32_t boardMask, uint32_t* count) = 0;
  // Of the cards that the last scan found.
  virtual HRESULT GetDeviceInfo(uint32_t index, DeviceInfo* info) = 0;
  virtual HRESULT OpenCard(uint32_t boardNumber, uint32_t boardType, INtv2Card** card) = 0;
};

}  // namespace zd::ntv2

__CRT_UUID_DECL(zd::ntv2::INtv2Driver, 0x5A44A701, 0x3C9D, 0x4E71, 0xB2, 0x58, 0x6F, 0x14, 0xD0,
                0x9A, 0x27, 0xE3)
__CRT_UUID_DECL(zd::ntv2::INtv2Card, 0x5A44A702, 0x3C9D, 0x4E71, 0xB2, 0x58, 0x6F, 0x14, 0xD0, 0x9A,
                0x27, 0xE3)
