// The audio queue of the device classes. It takes PCM in any format, holds it in its own, and hands
// it out in any width and channel layout.
#pragma once

#include "media/audio/channel_conversion.h"

namespace zd {

struct AudioPutOptions {
  bool adoptFormat = false;  // An empty buffer takes the incoming format instead of converting.
  bool mixDown = false;      // Surplus channels are mixed in instead of dropped.
};

struct AudioReadOptions {
  uint32_t firstChannel = 0;
  int32_t channels = 0;  // When more than the output has, they are mixed down to it.
  // 0 interleaves. Otherwise the output is planar, with at least this many bytes to a plane.
  size_t planeStride = 0;
};

// Reads do not consume, so a consumer can drop exactly what its device took. A requested format is
// completed from the buffer's own; `{}` asks for that. Nothing throws. Not locked: the owner keeps
// its producers and consumers apart.
class MAudioBuffer2 {
 public:
  static constexpr int32_t kAllSamples = -1;
  static constexpr int32_t kRateMismatch = -1;

  // No channels until a format is set or put; a negative number while the buffer is disabled.
  const AudioProps& Props() const { return format_; }
  // Whether the buffer has a format and channels, even if it holds no samples.
  bool HasData() const;
  int32_t GetSamplesAvailable() const;
  int64_t GetDuration() const;

  // Replaces what is held with that many samples of silence in the format.
  HRESULT InitFormat(const AudioProps& format, int32_t samples = 0);
  // Converts what is held and answers its new count, or a failure. A negative channel count empties
  // and disables the buffer; a format that is not valid changes nothing.
  int32_t SetFormat(const AudioProps& format);

  // Both append whole samples. A buffer without a format takes the incoming one.
  HRESULT PutSamples(const AudioProps& format, std::span<const uint8_t> interleaved,
                     AudioPutOptions options = {});
  HRESULT PutSilence(const AudioProps& format, size_t samples, AudioPutOptions options = {});
  // Puts silence in front of what is held; an empty buffer stays empty.
  void InsertSilence(int32_t samples);

  // The bytes of an interleaved read, of all samples for a count below 1; 0 when it cannot be made.
  size_t GetBytesFor(const AudioProps& request, int32_t samples) const;

  // Writes that many samples, made up with silence when fewer are held, and answers how many were
  // held. Writes nothing and answers 0 when there are none, the format is not valid or the target
  // too small; kRateMismatch for another rate; E_OUTOFMEMORY when a mix-down finds no room.
  int32_t ReadSamples(const AudioProps& request, std::span<uint8_t> target, int32_t samples,
                      AudioReadOptions options = {});
  // Reads into the buffer's own block, which lasts until the next call. `data` is what was written.
  int32_t GetSamples(const AudioProps& request, std::span<const uint8_t>& data, int32_t samples,
                     AudioReadOptions options = {});

  // Drops samples from the front. Answers the count asked for, also when fewer were held, but 0
  // when none were; for kAllSamples, how many were held.
  int32_t ConsumeSamples(int32_t samples);

  enum class Forget { Samples, SamplesAndFormat };

  // The resamplers' history goes with the samples.
  void Reset(Forget what = Forget::Samples);

 private:
  SampleType Storage() const { return StorageType(format_); }
  size_t StorageBytes(size_t samples) const { return samples * SampleBytes(Storage()); }

  HRESULT Put(const AudioProps& format, std::span<const uint8_t> interleaved, size_t samples,
              AudioPutOptions options);
  HRESULT ChangeBits(int32_t bits);
  HRESULT ChangeRate(int32_t rate);
  size_t BytesToRead(const AudioProps& request, int32_t samples, size_t planeStride) const;

  AudioProps format_;
  MChannelsBuffer channels_;
  MChannelsBuffer scratch_;  // Audio on its way in or out; kept for its blocks.
  ChannelResamplers resamplers_;
  CBLOBHolder<> output_;
};

}  // namespace zd
