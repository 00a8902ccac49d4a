#include "directshow/packer/input_file.h"

#include "foundation/clock.h"
#include "interfaces/results.h"

#include <vfwmsgs.h>

namespace zd {
namespace {

constexpr HRESULT kInputEnded = Win32Result(ERROR_HANDLE_EOF);

constexpr int64_t kSmallestWrite = 10 * kTicksPerMillisecond;
constexpr int64_t kLongestClosedNetworkGap = 50 * kTicksPerMillisecond;
// How far a frame may be ahead of the audio at the head and still be given that.
constexpr int64_t kLongestLead = 10 * kTicksPerMillisecond;
constexpr int64_t kLongestLiveLead = 50 * kTicksPerMillisecond;
constexpr int64_t kLongestIgnoredGapSamples = 256;

HRESULT WaitResult(WaitEnd end) {
  switch (end) {
    case WaitEnd::Signalled: return S_OK;
    case WaitEnd::TimedOut: return kErrorTimeout;
    case WaitEnd::Failed: return E_UNEXPECTED;
    default: return E_ABORT;
  }
}

}  // namespace

HRESULT CCoAMInputFile::SetFormat(const AudioProps& format) {
  RETURN_HR_IF(E_INVALIDARG, !IsValidAudioProps(format));
  std::scoped_lock lock(lock_);
  const bool isNew = !ring_.HasFormat(format);
  formatWaits_ = isNew && ring_.Held() > 0;
  RETURN_HR_IF(VFW_E_INVALID_MEDIA_TYPE, formatWaits_);
  return isNew ? ring_.SetFormat(format) : S_FALSE;
}

AudioProps CCoAMInputFile::Format() const {
  std::shared_lock lock(lock_);
  return ring_.Format();
}

void CCoAMInputFile::End() {
  std::scoped_lock lock(lock_);
  flushing_ = false;
  ended_ = true;
  data_.Set();
  space_.Set();
}

void CCoAMInputFile::Flush(bool begin) {
  std::scoped_lock lock(lock_);
  ring_.Restart();
  flushing_ = begin;
  ended_ = restarted_ = false;
  data_.Set();
  space_.Set();
}

HRESULT CCoAMInputFile::WriteAudio(TimedAudio audio, WaitLimit limit) {
  RETURN_HR_IF(E_INVALIDARG, !IsValidAudioProps(audio.format));
  std::unique_lock lock(lock_);
  RETURN_HR_IF(S_FALSE, flushing_);

  for (bool timedOut = false;;) {
    RETURN_IF_FAILED(BeginWrite(audio));
    audio.times.flags &= ~kStreamBreak;
    WriteWhatFits(audio, timedOut || (audio.times.flags & kLiveFrame));
    if (ring_.Samples(audio.samples.size()) == 0) return timedOut ? kForcedIn : S_OK;

    space_.Reset();
    lock.unlock();
    const HRESULT waited = WaitResult(limit.interruptions.WaitFor(space_, limit.milliseconds));
    lock.lock();
    RETURN_HR_IF(E_ABORT, flushing_);
    RETURN_HR_IF(waited, FAILED(waited) && waited != kErrorTimeout);
    timedOut |= waited == kErrorTimeout;
  }
}

HRESULT CCoAMInputFile::BeginWrite(const TimedAudio& audio) {
  const bool restart = StartsStream(audio.times);
  RETURN_HR_IF(kInputEnded, ended_ && !restart);
  if (!ring_.HasFormat(audio.format)) {
    RETURN_HR_IF(VFW_E_INVALID_MEDIA_TYPE, !restart && ring_.Capacity() > 0);
    RETURN_IF_FAILED(ring_.SetFormat(audio.format));
  }
  if (restart) {
    ring_.Restart();
    restarted_ = true;
    ended_ = false;
  }
  return S_OK;
}

// Answers the samples of silence that must come first. Only the network leaves such gaps.
int64_t CCoAMInputFile::PlaceWrite(const FrameTimes& times) {
  const int64_t position = ring_.PositionAt(times.start);
  const int64_t gap = times.flags & kNetworkFrame ? position - ring_.End() : 0;
  if (ring_.Held() == 0 || gap >= ring_.Capacity()) {
    ring_.Restart(position);
    return 0;
  }
  return gap > ring_.PositionAt(kLongestClosedNetworkGap) ? gap : 0;
}

// Takes what it writes off the front of the audio.
void CCoAMInputFile::WriteWhatFits(TimedAudio& audio, bool force) {
  while (const int64_t remaining = ring_.Samples(audio.samples.size())) {
    const int64_t gap = PlaceWrite(audio.times);
    const bool overwrite = force || gap > ring_.Capacity() / 2;
    const int64_t room = ring_.Capacity() - (overwrite ? 0 : ring_.Held() + gap);
    if (room < std::min(remaining, ring_.PositionAt(kSmallestWrite))) return;

    const int64_t count = std::min(remaining, room);
    if (gap > 0) ring_.AppendSilence(gap);
    ring_.Append(audio.samples.first(ring_.Bytes(count)));
    audio.samples = audio.samples.subspan(ring_.Bytes(count));
    audio.times.start += AudioTimeFromSamples(audio.format, count);
    data_.Set();
  }
}

HRESULT CCoAMInputFile::ReadAudio(const AudioRequest& request, WaitLimit limit, TimedAudio& audio) {
  RETURN_HR_IF(E_INVALIDARG, request.rate < 1 || request.samples < 0);
  std::unique_lock lock(lock_);
  bool byTime = StartsStream(request.times);
  // What is held then belongs to the time before the break.
  if (byTime && !restarted_) ring_.Restart();

  const PreciseClock clock;
  for (auto lateSound = LateSound::Wait;;) {
    const HRESULT result = TryRead(request, byTime, lateSound);
    space_.Set();
    RETURN_IF_FAILED(result);
    if (result == S_OK) break;
    RETURN_HR_IF(E_ABORT, flushing_);

    const int64_t left = int64_t{limit.milliseconds} - ClockNow(clock) / kTicksPerMillisecond;
    if (left <= 0 && lateSound == LateSound::Wait) {
      lateSound = LateSound::TakeNewest;
      continue;
    }
    RETURN_HR_IF(kErrorTimeout, left <= 0);
    data_.Reset();
    lock.unlock();
    const HRESULT waited = WaitResult(limit.interruptions.WaitFor(data_, static_cast<DWORD>(left)));
    // Once the time is up the read is tried once more, when late sound may take the newest.
    if (waited != kErrorTimeout) RETURN_IF_FAILED(waited);
    lock.lock();
    RETURN_HR_IF(E_ABORT, flushing_);
  }

  audio = {ring_.Format(), taken_, request.times};
  lock.unlock();
  return audio.format.rate == request.rate ? S_OK : Resample(request, audio);
}

// S_FALSE while the ring does not hold all that is asked for.
HRESULT CCoAMInputFile::TryRead(const AudioRequest& request, bool& byTime, LateSound lateSound) {
  const bool live = request.times.flags & kLiveFrame;
  if (restarted_) {
    // A live picture cannot wait for a break of its own: that may have passed already.
    RETURN_HR_IF(VFW_E_WRONG_STATE, !live && !StartsStream(request.times));
    restarted_ = false;
    byTime = true;
  }

  const int64_t wanted = SamplesNeeded(request);
  const int64_t longestLead = ring_.PositionAt(live ? kLongestLiveLead : kLongestLead);
  int64_t start = ring_.PositionAt(request.times.start);
  // A device that runs slow or loses samples stays behind the pictures for good. Skipping to a
  // place that it has not reached would leave this picture and all later ones without sound. So a
  // live picture whose sound has not come in its time takes the newest, a little behind the end.
  if (live && !byTime && !formatWaits_ && start + wanted > ring_.End()) {
    RETURN_HR_IF(S_FALSE, lateSound == LateSound::Wait && !ended_);
    start = ring_.End() - wanted - longestLead;
  }
  byTime |= ring_.Held() > 0 && start - ring_.Head() > longestLead;
  if (byTime) ring_.DiscardBefore(start);

  const int64_t gap = byTime && ring_.Held() > 0 ? ring_.Head() - start : 0;
  const int64_t silence = gap > kLongestIgnoredGapSamples ? std::min(gap, wanted) : 0;
  RETURN_HR_IF(S_FALSE, silence + ring_.Held() < wanted && !ended_);

  taken_.assign(ring_.Bytes(wanted), 0);
  ring_.Take(std::span(taken_).subspan(ring_.Bytes(silence)));
  return S_OK;
}

// The resampler is asked for one sample more than is due, and keeps what is left over. So it never
// falls short, which would be a click.
int64_t CCoAMInputFile::SamplesNeeded(const AudioRequest& request) const {
  const int64_t rate = ring_.Format().rate;
  if (rate == request.rate) return request.samples;
  const int64_t lacking = std::max(request.samples + 1 - resampler_.GetSamplesAvailable(), 0);
  return (lacking * rate + request.rate - 1) / request.rate;
}

HRESULT CCoAMInputFile::Resample(const AudioRequest& request, TimedAudio& audio) {
  AudioProps output = audio.format;
  output.rate = request.rate;
  if (resampler_.Props() != output) {
    resampler_.Reset();
    RETURN_IF_FAILED(resampler_.InitFormat(output));
    // The filter holds that many samples back, which the first frame would lack.
    RETURN_IF_FAILED(resampler_.PutSilence(audio.format, PolyphaseFilter::kHalfLength));
  }
  RETURN_IF_FAILED(resampler_.PutSamples(audio.format, audio.samples));
  RETURN_IF_FAILED(resampler_.GetSamples(output, audio.samples, request.samples));
  resampler_.ConsumeSamples(request.samples);
  audio.format = output;
  return S_OK;
}

}  // namespace zd
