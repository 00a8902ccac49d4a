/*
 * Feeds NAL units and sound to a simulated device and reads back the frames that the source makes
 * of them. The simulated devices are installed before the source is created, and capturing waits
 * until the device encodes. Pictures are sent in step with the decoder, while sound is sent
 * without waiting for its decoder.
 */
#include "tests/bmdstreaming/support/rig.h"

namespace zd::test {
namespace {

template <class Condition>
void Await(Condition condition) {
  if (!WaitUntil(condition)) throw ComError(kErrorTimeout);
}

}  // namespace

Bytes Ramp(int64_t firstSample, int64_t samples, int channels) {
  Bytes bytes;
  // Values run from 1 to 32767 and then start again at 1, so zero never occurs. In stereo, sample
  // 1920 begins at i = 3840 and gives 3841 and 3842 for its two channels, low byte first.
  for (int64_t i = firstSample * channels; i < (firstSample + samples) * channels; ++i) {
    const auto value = static_cast<uint16_t>(1 + i % INT16_MAX);
    bytes.push_back(value & 0xFF);
    bytes.push_back(value >> 8);
  }
  return bytes;
}

Client SourceWith(const std::vector<sim::StreamingDeviceProfile>& devices) {
  sim::StreamingDriver()->Install(devices, sim::Pace::Stepped);
  return Client(CLSID_ZDLiveBMDS);
}

ReaderId CreatePatientReader(const Client& source) {
  source.Set(L"pull_mode.put_wait", L"2");
  source.Set(L"pull_mode.wait_till_get", std::to_wstring(10 * kPatienceMilliseconds));
  return source.CreateReader(kHintSyncReader);
}

void StartCapturing(const Client& source, const sim::StreamingDeviceControl& device) {
  ThrowIfFailed(source.As<IZDDevice>()->SetDeviceConfig(nullptr, nullptr));
  Await([&] { return device.IsEncoding(); });
}

StreamingRig::StreamingRig(const std::vector<sim::StreamingDeviceProfile>& devices)
    : source(SourceWith(devices)), reader(CreatePatientReader(source)) {
  decoders.video.codedSize = kSmall;
}

sim::StreamingDeviceControl& StreamingRig::Device() const {
  return driver->Device(source.CurrentDevice());
}

void StreamingRig::SendPicture(const Bytes& unit, int64_t time) {
  // Read before the send, because the decoder may be done with the unit before Send returns, and
  // the wait would then be for a drain that is already past.
  const int64_t before = decoders.video.inputsDrained;
  ThrowIfFailed(Device().Send(sim::PacketKind::NalUnit, unit, time));
  Await([&] { return decoders.video.inputsDrained > before; });
}

void StreamingRig::SendAudio(const Bytes& samples, int64_t time) const {
  ThrowIfFailed(Device().Send(sim::PacketKind::Audio, samples, time));
}

void StreamingRig::SendFrame(int64_t number, int channels) {
  SendPicture(Slice(static_cast<uint8_t>(number)), number * kFrameDuration);
  SendAudio(Ramp(number * kSamplesPerFrame, kSamplesPerFrame, channels), number * kFrameDuration);
}

HRESULT StreamingRig::TryRead() const {
  ComPtr<IMFrame_I> frame;
  return source.TryRead(reader, frame);
}

}  // namespace zd::test
