// What the parts of one simulated card share: its description, its log and its memory.
#pragma once

#include "simulators/decklink/control/control.h"
#include "tests/support/guarded_buffer.h"

#include <cmath>

namespace zd::sim {

// The interfaces of the card API are written in these.
using decklink::DisplayMode;
using decklink::PixelFormat;

// Returns to its pool when the last owner lets go.
using Buffer = std::shared_ptr<const test::GuardedBuffer>;

// Lives as long as the process. Its lock is a leaf.
class Board {
 public:
  explicit Board(CardProfile profile) : profile_(std::move(profile)) {}

  CallLog log;
  std::atomic<int> liveObjects = 0;

  template <class Reader>
  auto Read(Reader reader) const {
    std::shared_lock lock(lock_);
    return std::invoke(reader, profile_);
  }
  void Change(const std::function<void(CardProfile&)>& change);

  std::optional<int64_t> Find(decklink::Attribute attribute) const;
  bool Has(decklink::Attribute attribute) const { return Find(attribute).value_or(0) != 0; }
  bool Takes(DisplayMode mode) const;
  bool Takes(PixelFormat pixels) const;
  bool TakesAudio(uint32_t rate, uint32_t bits, uint32_t channels) const;

  // A side is kCaptureBusy or kPlaybackBusy. It cannot be claimed twice, nor on a half-duplex card
  // while the other one is.
  bool Claim(uint32_t side);
  void Vacate(uint32_t side);
  uint32_t BusyState() const;

  // Exactly this size, and dirty: touching the byte after it is a crash.
  Buffer TakeBuffer(size_t size);

 private:
  mutable SlimLock lock_;
  CardProfile profile_;
  uint32_t claimed_ = 0;
  std::multimap<size_t, std::unique_ptr<const test::GuardedBuffer>> spareBuffers_;
};

// The pictures of a mode as the card stores them, without padding.
VideoProps PictureFormat(DisplayMode mode, PixelFormat pixels);

inline AudioProps AudioFormat(uint32_t bits, uint32_t channels) {
  return {static_cast<int32_t>(channels), decklink::kAudioRate, static_cast<int32_t>(bits)};
}

// Where a frame of a mode begins, counted from the first: in samples, and in 100 ns.
int64_t SampleOfFrame(DisplayMode mode, int64_t frame);
int64_t TimeOfFrame(DisplayMode mode, int64_t frame);

// Between two time scales, to the nearest unit.
int64_t Rescale(int64_t time, int64_t from, int64_t to);

// How a rate or speed is logged.
inline int64_t Thousandths(double value) { return std::llround(value * 1000); }

// Writes an out argument that must be given.
template <class T>
HRESULT Answer(T* out, const std::type_identity_t<T>& value) {
  RETURN_HR_IF_NULL(E_POINTER, out);
  *out = value;
  return S_OK;
}

}  // namespace zd::sim
