#include "aja/frame_slot.h"

#include "foundation/media_time.h"
#include "interfaces/results.h"

#include <algorithm>

namespace zd::aja {

void FrameSlot::Reset(const AudioProps& cardAudio) {
  std::optional<OutputFrame> dropped;
  std::scoped_lock lock(lock_);
  dropped = std::exchange(pending_, std::nullopt);
  audio_.Reset(MAudioBuffer2::Forget::SamplesAndFormat);
  // One sample ahead, so that a source whose cadence is out of step with the card's never runs dry.
  if (IsValidAudioProps(cardAudio)) audio_.InitFormat(cardAudio, 1);
}

HRESULT FrameSlot::Put(OutputFrame frame, const AudioProps& audioProps,
                       std::span<const uint8_t> audio) {
  std::unique_lock lock(lock_);
  RETURN_HR_IF(kErrorTimeout, !taken_.Wait(lock, [&] { return !pending_; }, kPutMilliseconds));
  if (audio_.HasData() && IsValidAudioProps(audioProps) && !audio.empty()) {
    RETURN_IF_FAILED(audio_.PutSamples(audioProps, audio));
  }
  pending_ = std::move(frame);
  return S_OK;
}

std::optional<OutputFrame> FrameSlot::Take(std::span<uint8_t> audio) {
  std::scoped_lock lock(lock_);
  if (!pending_) return std::nullopt;

  if (!audio.empty()) {
    const auto samples = static_cast<int32_t>(audio.size() / AudioBlockBytes(audio_.Props()));
    if (audio_.ReadSamples({}, audio, samples) <= 0) std::ranges::fill(audio, 0);
    audio_.ConsumeSamples(samples);
  }
  taken_.NotifyOne();
  return std::exchange(pending_, std::nullopt);
}

}  // namespace zd::aja
