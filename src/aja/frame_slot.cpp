#include "aja/frame_slot.h"

#include "foundation/media_time.h"
#include "interfaces/results.h"

#include <algorithm>

namespace zd::aja {
namespace {

// One sample ahead, so that a source whose cadence is out of step with the card's never runs dry.
constexpr int32_t kLeadSamples = 1;
// Longer than the gaps of a source that delivers its audio in bursts.
constexpr int32_t kBacklogFrames = 50;
constexpr int64_t kToleratedDelay = 20 * kTicksPerMillisecond;

}  // namespace

void FrameSlot::Reset(const AudioProps& cardAudio) {
  std::optional<OutputFrame> dropped;
  std::scoped_lock lock(lock_);
  dropped = std::exchange(pending_, std::nullopt);
  audio_.Reset(MAudioBuffer2::Forget::SamplesAndFormat);
  backlog_ = {};
  if (IsValidAudioProps(cardAudio)) audio_.InitFormat(cardAudio, kLeadSamples);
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
  DropStandingBacklog();
  taken_.NotifyOne();
  return std::exchange(pending_, std::nullopt);
}

// A burst drains by itself. What stays through a whole run of frames never will: it only makes the
// sound late, and grows for as long as the source gives more than the card takes.
void FrameSlot::DropStandingBacklog() {
  backlog_.leastSamples = std::min(backlog_.leastSamples, audio_.GetSamplesAvailable());
  if (++backlog_.frames < kBacklogFrames) return;

  const int32_t surplus = std::exchange(backlog_, {}).leastSamples - kLeadSamples;
  if (surplus > AudioSamplesFromTime(audio_.Props(), kToleratedDelay)) {
    audio_.ConsumeSamples(surplus);
  }
}

}  // namespace zd::aja
