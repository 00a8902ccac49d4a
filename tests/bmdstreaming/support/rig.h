// The built streaming source between the simulated driver and the stand-in decoders. What does not
// come about throws ComError. Needs no test framework, so the benchmark uses it too.
#pragma once

#include "simulators/streaming/control.h"
#include "tests/bmdstreaming/support/stand_in_decoders.h"
#include "tests/support/client.h"
#include "tests/support/sdk_core.h"
#include "tests/support/test_frame.h"

namespace zd::test {

inline constexpr int64_t kFrameDuration = 400'000;
inline constexpr int64_t kSamplesPerFrame = 1920;

// 48 kHz samples that tell their place in the stream and their channel, and are never silent.
Bytes Ramp(int64_t firstSample, int64_t samples, int channels = 2);

// Installs stepped devices, and then creates the source.
Client SourceWith(const std::vector<sim::StreamingDeviceProfile>& devices);

// A reader that the source waits for, so that it loses no frame on a slow machine.
ReaderId CreatePatientReader(const Client& source);

// Starts the source and waits until the device encodes.
void StartCapturing(const Client& source, const sim::StreamingDeviceControl& device);

class StreamingRig {
 public:
  // Pictures are this small unless a test is about their size.
  static constexpr FrameSize kSmall{64, 32};

  // One device with a 1080i50 signal unless told otherwise.
  explicit StreamingRig(const std::vector<sim::StreamingDeviceProfile>& devices = {
                            {.signal = decklink::DisplayMode::Hd1080i50}});

  // The one that the source has selected.
  sim::StreamingDeviceControl& Device() const;
  void Start() { StartCapturing(source, Device()); }

  // Returns once the source has taken whatever the NAL unit decodes to.
  void SendPicture(const Bytes& unit, int64_t time);
  void SendAudio(const Bytes& samples, int64_t time) const;
  // At 25 frames a second: the picture with that number as its shade, and then its part of the
  // ramp.
  void SendFrame(int64_t number, int channels = 2);

  FrameSnapshot Read() const { return Snapshot(source.Read(reader)); }
  HRESULT TryRead() const;

  SdkCore core;
  StandInDecoders decoders;
  const ComPtr<IStreamingSimulator> driver = sim::StreamingDriver();
  Client source;
  const ReaderId reader;
};

}  // namespace zd::test
