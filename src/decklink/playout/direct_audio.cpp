#include "decklink/playout/direct_audio.h"

#include "decklink/playout/settings.h"
#include "foundation/media_time.h"

namespace zd::decklink::playout {
namespace {

// No more samples than these are kept for the next write.
constexpr int32_t kSmallBlock = 256;
constexpr int32_t kSmallBlockOfThread = 128;

constexpr int64_t kLongestBacklog = 50 * kTicksPerMillisecond;
constexpr int64_t kReserveOnCard = 10 * kTicksPerMillisecond;
constexpr int64_t kRetryInterval = 5 * kTicksPerMillisecond;
constexpr DWORD kThreadRetryMilliseconds = 1;

}  // namespace

DirectAudio::DirectAudio(const EngineSetup& setup) : setup_(setup) {
  if (!IsValidAudioProps(setup_.audio)) return;
  ThrowIfFailed(waiting_.InitFormat(setup_.audio));
  // Until it is given sound the thread cannot fail, so it does not race with this.
  threadWrites_ =
      setup_.settings.Get(kAudioThread) && SUCCEEDED(thread_.Start([this] { ThreadProc(); }));
}

void DirectAudio::WriteAudio(const OutgoingFrame& frame, const StatNode& stat,
                             WhenCardIsFull whenFull) {
  const std::span sound = frame.SoundToPlay();
  if (sound.empty() || !IsValidAudioProps(setup_.audio)) return;
  stat_.Assign(stat.Node());
  {
    std::scoped_lock lock(lock_);
    waiting_.PutSamples(frame.props.audio, sound);
  }
  if (HasThread()) return thread_.Wake();

  WriteWaiting(whenFull);
  DropExcess();
  Publish();
}

void DirectAudio::WaitForCard() {
  const int64_t excess = AudioTimeFromSamples(setup_.audio, SamplesOnCard()) - kReserveOnCard;
  if (excess > 0) setup_.pacer.Wait(std::min(excess, kLongestStall));
}

void DirectAudio::WriteWaiting(WhenCardIsFull whenFull) {
  // The card cannot take the sound any faster than it plays it.
  const int64_t patience = AudioTimeFromSamples(setup_.audio, WaitingSamples()) + kLongestStall;
  const PreciseClock waited;
  while (WaitingSamples() > kSmallBlock) {
    uint32_t written = 0;
    if (FAILED(WriteOnce(written)) || WaitingSamples() <= kSmallBlock) return;
    if (written == 0 && whenFull == WhenCardIsFull::GiveUp) return;
    if (ClockNow(waited) > patience || !setup_.pacer.Wait(kRetryInterval)) return;
  }
}

void DirectAudio::ThreadProc() {
  const auto handBack = OnScopeExit([this] { threadWrites_ = false; });
  while (thread_.WaitForWork()) {
    while (thread_.ShouldRun() && WaitingSamples() > kSmallBlockOfThread) {
      uint32_t written = 0;
      if (FAILED(WriteOnce(written))) return;
      if (written == 0) DropExcess();
      Publish();
      if (written == 0 && !thread_.WaitForWork(kThreadRetryMilliseconds)) return;
    }
  }
}

HRESULT DirectAudio::WriteOnce(uint32_t& written) {
  // The block stays as it is until the next read, and there is one reader at a time.
  std::span<const uint8_t> block;
  std::unique_lock lock(lock_);
  const int32_t count = waiting_.GetSamples({}, block, MAudioBuffer2::kAllSamples);
  lock.unlock();
  RETURN_HR_IF(E_OUTOFMEMORY, count < 1);
  RETURN_IF_FAILED(setup_.output.WriteAudioSamplesSync(block.data(), count, &written));

  written = std::min<uint32_t>(written, count);
  played_ += written;
  lock.lock();
  waiting_.ConsumeSamples(static_cast<int32_t>(written));
  return S_OK;
}

int32_t DirectAudio::WaitingSamples() {
  std::scoped_lock lock(lock_);
  return waiting_.GetSamplesAvailable();
}

uint32_t DirectAudio::SamplesOnCard() const {
  uint32_t samples = 0;
  setup_.output.GetBufferedAudioSampleFrameCount(&samples);
  return samples;
}

void DirectAudio::DropExcess() {
  std::unique_lock lock(lock_);
  if (waiting_.GetDuration() <= kLongestBacklog) return;
  const int32_t dropped = waiting_.ConsumeSamples(MAudioBuffer2::kAllSamples);
  lock.unlock();
  StatNode(stat_.Get()).Count64(kStatAudioDropped, dropped);
}

void DirectAudio::Publish() {
  const StatNode stat(stat_.Get());
  stat.Set(L"bmd.audio_played", played_);
  stat.Set(L"bmd.audio_buffer_in", WaitingSamples());
  stat.Set(L"bmd.audio_buffer_out", int64_t{SamplesOnCard()});
}

}  // namespace zd::decklink::playout
