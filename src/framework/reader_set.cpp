#include "framework/reader_set.h"

#include "foundation/media_time.h"
#include "foundation/sdk_frame.h"

#include <atomic>
#include <ranges>

namespace zd {
namespace {

// Counted across all sources, so that a stale or misdirected id never names another's reader.
ReaderId NewReaderId() {
  static std::atomic<ReaderId> last = kNoReader;
  return ++last;
}

HRESULT MarkStreamBreak(IMFrame_I& frame) {
  FrameTimes times;
  RETURN_IF_FAILED(frame.GetTimes(&times));
  times.flags |= kStreamBreak;
  return frame.SetTimes(&times);
}

}  // namespace

ReaderSet::Reader ReaderSet::FindOrCreate(ReaderId* id, ReaderKind kind) {
  std::scoped_lock lock(lock_);
  ReaderId& wanted = id ? *id : defaultId_;
  if (wanted != kNoReader) {
    const auto found = readers_.find(wanted);
    return found == readers_.end() ? nullptr : found->second;
  }

  const auto created = readers_.emplace(NewReaderId(), std::make_shared<MReader>(kind)).first;
  wanted = created->first;
  stopped_ = false;
  producerMayGo_.NotifyAll();
  return created->second;
}

std::optional<size_t> ReaderSet::Remove(ReaderId id) {
  decltype(readers_)::node_type removed;
  std::scoped_lock lock(lock_);
  removed = readers_.extract(id == kNoReader ? defaultId_ : id);
  if (!removed) return std::nullopt;

  if (removed.key() == defaultId_) defaultId_ = kNoReader;
  removed.mapped()->MarkRemoved();
  producerMayGo_.NotifyAll();
  return readers_.size();
}

bool ReaderSet::IsEmpty() {
  std::shared_lock lock(lock_);
  return readers_.empty();
}

bool ReaderSet::WasLastToLeave(const MReader& reader) {
  std::shared_lock lock(lock_);
  return reader.IsRemoved() && readers_.empty() && !stopped_;
}

HRESULT ReaderSet::Read(MReader& reader, FrameChoice choice, int64_t timeout,
                        ComPtr<IMFrame_I>& copy) {
  const PreciseClock sinceRequest;
  MReader::Taken taken;
  RETURN_IF_FAILED(Take(reader, choice, timeout < 0 ? kTicksPerSecond : timeout, taken));
  const int64_t waited = ClockNow(sinceRequest);

  HRESULT copied = CreateSdkFrame(taken.frame.Get(), copy, CopyKind::ReaderCopy);
  if (SUCCEEDED(copied) && taken.followsBreak) copied = MarkStreamBreak(*copy);

  std::unique_lock lock(lock_);
  if (FAILED(copied)) {
    reader.MarkBreak();
    return copied;
  }
  const int64_t sincePut = ClockNow(sincePut_);
  lock.unlock();

  FrameSetNamedValue(copy.Get(), kValueTimeSincePut, sincePut);
  FrameSetNamedValue(copy.Get(), kValueTimeWaited, waited);
  return S_OK;
}

HRESULT ReaderSet::Take(MReader& reader, FrameChoice choice, int64_t timeout,
                        MReader::Taken& taken) {
  MReader::Frames dropped;
  std::unique_lock lock(lock_);
  const auto decided = [&] { return reader.HasFrame() || reader.IsRemoved() || ended_; };
  RETURN_HR_IF(kErrorTimeout, !reader.Changed().Wait(lock, decided, timeout));
  if (!reader.HasFrame()) return reader.IsRemoved() ? E_ABORT : kErrorEndOfMedia;

  taken = reader.GetFrame(choice, dropped);
  producerMayGo_.NotifyAll();
  return S_OK;
}

bool ReaderSet::Admit(const FrameTimes& times) {
  std::scoped_lock lock(lock_);
  if (StartsStream(times)) stopped_ = ended_ = false;
  return !stopped_ && !ended_;
}

PutReport ReaderSet::Distribute(IMFrame_I* frame, const Pacing& pacing) {
  MReader::Frames dropped;
  Reader slow;  // It may be removed during the wait.
  std::unique_lock lock(lock_);
  slow = SlowReader(pacing.patience);
  Pace(lock, slow.get(), pacing);

  ClockReset(sincePut_);
  dropped.reserve(readers_.size() + 1);
  if (frame) {
    for (const Reader& reader : readers_ | std::views::values) reader->PutFrame(frame, dropped);
  }
  dropped.push_back(std::exchange(lastFrame_, frame));
  return {static_cast<uint32_t>(readers_.size()), slow ? 1U : 0U};
}

ReaderSet::Reader ReaderSet::SlowReader(int64_t patience) const {
  for (const Reader& reader : readers_ | std::views::values) {
    if (reader->HoldsBackSource(patience)) return reader;
  }
  return nullptr;
}

void ReaderSet::Pace(std::unique_lock<SlimLock>& lock, const MReader* slow, const Pacing& pacing) {
  const auto mayGo = [&] {
    if (stopped_ || pacingSuspended_ > 0) return true;
    return slow ? !slow->HoldsBackSource(pacing.patience) : !readers_.empty() || ended_;
  };
  producerMayGo_.Wait(lock, mayGo, slow ? pacing.forReader : pacing.forFirstReader);
}

ComPtr<IMFrame_I> ReaderSet::LastFrame() {
  std::shared_lock lock(lock_);
  return lastFrame_;
}

void ReaderSet::ForgetLastFrame() {
  ComPtr<IMFrame_I> dropped;
  std::scoped_lock lock(lock_);
  dropped = std::move(lastFrame_);
}

void ReaderSet::Stop() {
  decltype(readers_) removed;
  std::scoped_lock lock(lock_);
  stopped_ = true;
  defaultId_ = kNoReader;
  removed.swap(readers_);
  for (const Reader& reader : removed | std::views::values) reader->MarkRemoved();
  producerMayGo_.NotifyAll();
}

void ReaderSet::EndStream() {
  std::scoped_lock lock(lock_);
  ended_ = true;
  for (const Reader& reader : readers_ | std::views::values) reader->Changed().NotifyAll();
  producerMayGo_.NotifyAll();
}

void ReaderSet::SuspendPacing() {
  std::scoped_lock lock(lock_);
  ++pacingSuspended_;
  producerMayGo_.NotifyAll();
}

void ReaderSet::ResumePacing() {
  std::scoped_lock lock(lock_);
  --pacingSuspended_;
}

}  // namespace zd
