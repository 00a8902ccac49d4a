// Delivers pictures at a steady rate on a thread of its own, whatever the device does: one in each
// slot of time, the previous one again when none has come, and none of those that come too fast.
#pragma once

#include "foundation/clock.h"
#include "foundation/worker_thread.h"
#include "interfaces/frame.h"
#include "proptree/node.h"

#include <deque>

namespace zd {

class SinkFramePacker {
 public:
  // The whole part is how many frames may wait besides the next one; the fraction is how long, in
  // frames, a new one waits for room.
  static constexpr Setting<double> kBufferMax{L"packer.buffer_max", 0.7};
  // Delivery starts when more frames than this wait.
  static constexpr Setting<double> kBufferMin{L"packer.buffer_min", 0.0};
  static constexpr Setting<bool> kDuplicateFrames{L"packer.dup_frames", true};
  // Frames that found no room, and slots that found no frame.
  static constexpr Setting<int32_t> kSkippedIn{L"stat::skip_in"};
  static constexpr Setting<int32_t> kSkippedOut{L"stat::skip_out"};

  // Whether the frames that are queued have sound, and so times that the slots must keep up with.
  enum class Sound { None, Live };

  using Deliver = std::function<void(IFrameBuffer& frame)>;

  explicit SinkFramePacker(Deliver deliver);
  ~SinkFramePacker() { Close(); }

  // The packer's own node, which is no part of the filter's properties.
  XMLNodeImpl& Node() const { return *node_; }

  // Frames are taken between these two.
  void Open();
  void Close();
  // Stops the thread and forgets all frames; the next one starts a new timeline.
  void Reset();

  // For one thread, which it may block for part of a frame.
  void QueueFrame(IFrameBuffer& frame, Sound sound = Sound::None);

 private:
  // The receiver changes a frame's description, so a repeat starts from the one it came with.
  struct Picture {
    ComPtr<IFrameBuffer> frame;
    AVProps props;
    FrameTimes times;
    Sound sound = Sound::None;
  };

  struct Timeline {
    double frameDuration = 0;
    int64_t base = 0;
    int64_t lastSlot = -1;
    int64_t leap = 0;     // The slots that were left out to keep up with the sound.
    int framesAhead = 0;  // In a row.
    PreciseClock clock;   // Reads 0 at slot 0.
  };

  bool IsOtherRate(double frameDuration);
  bool WaitForRoom(size_t capacity, int64_t duration);
  void StartPacker(double frameDuration);
  void StopPacker();

  void DeliverThread();
  int64_t NextSlot();
  bool WaitForSlot(int64_t slot, PreciseClock& sleeper);
  bool FillSlot(int64_t slot);
  bool KeepUpWithSound(const Picture& picture, int64_t slot);
  Picture TakeQueued();
  Picture RepeatLast() const;
  int64_t SlotTime(int64_t slot) const;

  const Deliver deliver_;
  const XMLNodePtr node_ = CreateNode(L"fake");

  SlimLock controlLock_;  // Held while the thread is started or stopped; never taken by it.
  bool open_ = false;
  bool started_ = false;
  WorkerThread thread_;

  SlimLock queueLock_;
  std::deque<Picture> queue_;
  Event taken_{Event::Kind::ManualReset};
  PreciseClock roomClock_;

  // The thread's own while it runs, but for the frame duration, which it only reads.
  Timeline timeline_;
  Picture last_;
};

}  // namespace zd
