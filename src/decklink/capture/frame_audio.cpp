#include "decklink/capture/frame_audio.h"

#include "foundation/media_time.h"
#include "foundation/rounding.h"
#include "foundation/sdk_frame.h"

namespace zd::decklink::capture {
namespace {

// Beyond this the pictures have stopped, and the sound would only put the next one out of step.
constexpr int32_t kMostKeptSamples = 6000;

}  // namespace

void FrameAudioPath::Restart(const AudioProps& format) {
  format_ = format;
  delayLine_.Clear();
}

void FrameAudioPath::Keep(IDeckLinkAudioInputPacket& packet) {
  if (kept_.GetSamplesAvailable() > kMostKeptSamples) kept_.Reset();
  kept_.PutSamples(format_, BytesOf(&packet), {.adoptFormat = true});
}

HRESULT FrameAudioPath::Attach(IDeckLinkAudioInputPacket* packet, double delaySeconds,
                               IMFrame_I& frame) {
  const Bytes sound = AfterKept(BytesOf(packet));
  if (delaySeconds > 0) {
    const int64_t delay = RoundToInt64(delaySeconds * kTicksPerSecond);
    return AttachDelayed(sound, AudioBytesFromTime(format_, delay), frame);
  }
  delayLine_.Clear();
  return frame.SetAudio(&format_, static_cast<uint32_t>(sound.size()), sound.data());
}

FrameAudioPath::Bytes FrameAudioPath::BytesOf(IDeckLinkAudioInputPacket* packet) const {
  const int32_t samples = packet ? packet->GetSampleFrameCount() : 0;
  void* bytes = nullptr;
  if (samples <= 0 || FAILED(packet->GetBytes(&bytes)) || !bytes) return {};
  return {static_cast<const uint8_t*>(bytes),
          static_cast<size_t>(samples) * AudioBlockBytes(format_)};
}

FrameAudioPath::Bytes FrameAudioPath::AfterKept(Bytes sound) {
  if (kept_.GetSamplesAvailable() == 0) return sound;
  kept_.PutSamples(format_, sound);
  Bytes all;
  kept_.GetSamples(format_, all, MAudioBuffer2::kAllSamples);
  kept_.ConsumeSamples(MAudioBuffer2::kAllSamples);
  return all;
}

// While the line fills, frames have no audio, and then one has silence in front. When the delay
// has been shortened, the oldest audio is lost.
HRESULT FrameAudioPath::AttachDelayed(Bytes sound, size_t delayBytes, IMFrame_I& frame) {
  delayLine_.Resize(delayBytes + sound.size());
  delayLine_.Write(sound);

  const size_t surplus = delayLine_.GetLevel() - std::min(delayLine_.GetLevel(), delayBytes);
  const size_t due = std::min(surplus, sound.size());
  delayLine_.Skip(surplus - due);
  if (due == 0) return frame.SetAudio(&format_, 0, nullptr);

  RETURN_IF_FAILED(frame.SetAudio(&format_, static_cast<uint32_t>(sound.size()), nullptr));
  const std::span<uint8_t> room = FrameAudio(&frame);
  RETURN_HR_IF(E_UNEXPECTED, room.size() < due);
  delayLine_.Read(room.last(due));
  delayLine_.Skip(due);
  return S_OK;
}

}  // namespace zd::decklink::capture
