// The audio of one input on its way from that input's thread to the main input's.
#pragma once

#include "directshow/packer/audio_ring.h"
#include "directshow/packer/interruptions.h"
#include "media/audio/audio_buffer.h"

#include <vector>

namespace zd {

struct TimedAudio {
  AudioProps format;
  std::span<const uint8_t> samples;
  FrameTimes times;  // Only the start and the flags count.
};

// The audio for one frame.
struct AudioRequest {
  FrameTimes times;
  int32_t rate = 0;
  int32_t samples = 0;  // At that rate.
};

// One thread writes and one reads; any thread may do the rest. The lock is never held in a wait.
class CCoAMInputFile {
 public:
  // What a write answers that had to overwrite unread audio after waiting in vain.
  static constexpr HRESULT kForcedIn = ERROR_TIMEOUT;

  // S_FALSE for the format it has; VFW_E_INVALID_MEDIA_TYPE while audio of another is held.
  HRESULT SetFormat(const AudioProps& format);
  AudioProps Format() const;

  // A break starts the timeline anew. Live audio never waits for room. S_FALSE during a flush.
  HRESULT WriteAudio(TimedAudio audio, WaitLimit limit);

  // Goes on where the last read ended, unless the request marks a break or is well ahead of that.
  // A live request skips ahead only as far as there is audio.
  // The audio has the request's rate and this input's channels and bits, and is valid until the
  // next read. Once the input has ended, what it lacks is silence.
  HRESULT ReadAudio(const AudioRequest& request, WaitLimit limit, TimedAudio& audio);

  void End();
  void Flush(bool begin);

 private:
  HRESULT BeginWrite(const TimedAudio& audio);
  int64_t PlaceWrite(const FrameTimes& times);
  void WriteWhatFits(TimedAudio& audio, bool force);

  // Whether a live picture whose sound is late waits for it, or takes the newest there is.
  enum class LateSound { Wait, TakeNewest };
  HRESULT TryRead(const AudioRequest& request, bool& byTime, LateSound lateSound);
  int64_t SamplesNeeded(const AudioRequest& request) const;
  HRESULT Resample(const AudioRequest& request, TimedAudio& audio);

  mutable SlimLock lock_;
  AudioRing ring_;
  bool ended_ = false;
  bool flushing_ = false;
  bool restarted_ = false;    // Until a read has found its place on the new timeline.
  bool formatWaits_ = false;  // Another format is refused until what is held has gone.
  Signal space_;
  Signal data_;

  // The reader's own.
  std::vector<uint8_t> taken_;
  MAudioBuffer2 resampler_;
};

}  // namespace zd
