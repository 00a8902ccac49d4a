// The readers of one source: where its producer and its clients meet. One lock guards them all; no
// frame is copied or released under it.
#pragma once

#include "framework/pull_mode.h"
#include "framework/reader.h"
#include "interfaces/source.h"

#include <map>
#include <memory>
#include <optional>

namespace zd {

struct PutReport {
  uint32_t readers = 0;
  uint32_t readersWaitedFor = 0;
};

class ReaderSet {
 public:
  using Reader = std::shared_ptr<MReader>;

  // A null id means the default reader, and kNoReader a new one whose id is written back. Empty for
  // an id that is not registered.
  Reader FindOrCreate(ReaderId* id, ReaderKind kind);
  // Answers how many readers are left, or nothing for an id that is not registered.
  std::optional<size_t> Remove(ReaderId id);
  bool IsEmpty();
  // Whether a client has removed the reader, and no other is left.
  bool WasLastToLeave(const MReader& reader);
  // Waits for the reader's next frame and makes the client's copy of it.
  HRESULT Read(MReader& reader, FrameChoice choice, int64_t timeout, ComPtr<IMFrame_I>& copy);

  // False while stopped or ended. A frame that starts a stream lifts both.
  bool Admit(const FrameTimes& times);
  // Waits as the pacing allows, then gives every reader a reference to the frame.
  PutReport Distribute(IMFrame_I* frame, const Pacing& pacing);

  ComPtr<IMFrame_I> LastFrame();
  void ForgetLastFrame();

  // Drops all readers and ends every wait.
  void Stop();
  void EndStream();
  // Between these two the producer waits for nobody. They nest.
  void SuspendPacing();
  void ResumePacing();

 private:
  // Both under the lock. Without a slow reader the wait is for a first reader.
  Reader SlowReader(int64_t patience) const;
  void Pace(std::unique_lock<SlimLock>& lock, const MReader* slow, const Pacing& pacing);

  HRESULT Take(MReader& reader, FrameChoice choice, int64_t timeout, MReader::Taken& taken);

  SlimLock lock_;
  std::map<ReaderId, Reader> readers_;
  ReaderId defaultId_ = kNoReader;
  ComPtr<IMFrame_I> lastFrame_;
  PreciseClock sincePut_;
  PreciseCondition producerMayGo_;
  int pacingSuspended_ = 0;
  bool stopped_ = false;
  bool ended_ = false;
};

}  // namespace zd
