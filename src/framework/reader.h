// One client's place in a source's stream: the newest frames that it has not taken yet.
#pragma once

#include "framework/precise_condition.h"
#include "interfaces/frame.h"
#include "platform/com/com_ptr.h"

#include <vector>

namespace zd {

enum class ReaderKind { Buffered, Sync };

enum class FrameChoice { Oldest, Newest };

// Guarded by the lock of its ReaderSet. Frames that it lets go of are moved to `dropped`, for the
// caller to release after that lock.
class MReader {
 public:
  using Frames = std::vector<ComPtr<IMFrame_I>>;

  struct Taken {
    ComPtr<IMFrame_I> frame;
    bool followsBreak = false;
  };

  explicit MReader(ReaderKind kind);

  void PutFrame(IMFrame_I* frame, Frames& dropped);
  // The reader must have a frame.
  Taken GetFrame(FrameChoice choice, Frames& dropped);
  // A taken frame did not reach the client.
  void MarkBreak() { breakPending_ = true; }
  // Ends the requests that wait on this reader.
  void MarkRemoved();

  bool HasFrame() const { return !frames_.empty(); }
  bool IsRemoved() const { return removed_; }
  // Whether the source should wait for this reader, which it does for so many lost frames.
  bool HoldsBackSource(int64_t patience) const;

  // Notified when a frame is put and when the reader is removed.
  PreciseCondition& Changed() { return changed_; }

 private:
  size_t Capacity() const;

  const ReaderKind kind_;
  Frames frames_;       // Oldest first.
  int64_t missed_ = 0;  // Since the client last took a frame.
  bool breakPending_ = true;
  bool removed_ = false;
  PreciseCondition changed_;
};

}  // namespace zd
