/*
 * Queues audio with one block per channel, as 16-bit integers or floats depending on the format's
 * bits. Samples that match in rate and channel count are converted straight into channels_; others
 * go through scratch_, where they can be mixed down, and then through the resamplers. Reads
 * convert from the front of channels_ and leave it in place until ConsumeSamples moves it on.
 * Puts, format changes and mixing reads overwrite scratch_, so nothing in it may be relied on from
 * one call to the next. Storage() follows format_, which must therefore change together with the
 * stored samples.
 */
#include "media/audio/audio_buffer.h"

#include "interfaces/results.h"

namespace zd {
namespace {

using Fill = MChannelsBuffer::Fill;

RatePair Rates(int32_t input, int32_t output) {
  return {static_cast<uint32_t>(input), static_cast<uint32_t>(output)};
}

// Appends samples to a buffer with the format's channel count; silence when there are no bytes.
HRESULT Append(const AudioProps& format, std::span<const uint8_t> interleaved, size_t samples,
               SampleType storage, MChannelsBuffer& target) {
  const size_t level = target.GetLevel();
  RETURN_IF_FAILED(target.Reserve(level + samples * SampleBytes(storage), format.channels,
                                  interleaved.empty() ? Fill::Silence : Fill::Undefined));
  // The addresses are taken after Reserve, which can move the samples to other blocks.
  ConvertAndSplitAudio(format, interleaved, storage, target.GetChannelPointers(level));
  return S_OK;
}

// `held` of the `wanted` samples come from the channels; silence follows them.
struct ReadCounts {
  size_t held;
  size_t wanted;
};

// Converts the held samples, then zeroes the rest: with 16-bit stereo, 100 held and 160 wanted,
// 400 bytes are converted and 240 cleared. The target must have room for all the wanted samples.
void WriteInterleaved(SampleType storage, ChannelPointers channels, ReadCounts counts,
                      const AudioProps& output, std::span<uint8_t> target) {
  const size_t block = AudioBlockBytes(output);
  ConvertAndMergeAudio(storage, channels, output, target.first(counts.held * block));
  std::fill_n(target.data() + counts.held * block, (counts.wanted - counts.held) * block, 0);
}

void WritePlanes(SampleType storage, ChannelPointers channels, ReadCounts counts,
                 const AudioProps& output, AudioPlanes planes) {
  const size_t width = AudioBytesPerSample(output);
  // The stride is settled here from the wanted count, because ConvertChannelsToPlanes would widen
  // it only to the held samples, and the silence would then run into the next plane.
  planes.stride = std::max(planes.stride, counts.wanted * width);
  ConvertChannelsToPlanes(storage, channels, counts.held, output, planes);
  for (int i = 0; i < output.channels; ++i) {
    std::fill_n(planes.first + i * planes.stride + counts.held * width,
                (counts.wanted - counts.held) * width, 0);
  }
}

}  // namespace

bool MAudioBuffer2::HasData() const {
  return IsValidAudioProps(format_) && channels_.GetChannelCount() > 0;
}

int32_t MAudioBuffer2::GetSamplesAvailable() const {
  return static_cast<int32_t>(channels_.GetLevel() / SampleBytes(Storage()));
}

int64_t MAudioBuffer2::GetDuration() const {
  return AudioTimeFromSamples(format_, GetSamplesAvailable());
}

HRESULT MAudioBuffer2::InitFormat(const AudioProps& format, int32_t samples) {
  RETURN_HR_IF(E_POINTER, samples < 0);
  RETURN_HR_IF(E_INVALIDARG, !IsValidAudioProps(format));
  // StorageBytes below takes the storage type from format_, so the format has to be set first.
  format_ = format;
  return channels_.Allocate(StorageBytes(samples), format.channels, Fill::Silence);
}

int32_t MAudioBuffer2::SetFormat(const AudioProps& format) {
  if (format.channels < 0) {
    Reset();
    format_ = format;
    return 0;
  }
  if (channels_.GetLevel() == 0) {
    InitFormat(format);
    return 0;
  }

  if (const AudioProps wanted = MergeAudioProps(format, format_); IsValidAudioProps(wanted)) {
    // The bits go first so that the resampler runs in the new storage type. ChangeBits and
    // ChangeRate update format_ only after their own swap, so when the rate change fails, format_
    // still describes what channels_ holds.
    RETURN_IF_FAILED(ChangeBits(wanted.bits));
    RETURN_IF_FAILED(ChangeRate(wanted.rate));
    RETURN_IF_FAILED(channels_.SetChannelCount(wanted.channels));
    format_ = wanted;
  }
  return GetSamplesAvailable();
}

HRESULT MAudioBuffer2::ChangeBits(int32_t bits) {
  if (const SampleType storage = StorageType({.bits = bits}); storage != Storage()) {
    RETURN_IF_FAILED(ConvertChannels(channels_, Storage(), scratch_, storage));
    std::swap(channels_, scratch_);
  }
  format_.bits = bits;
  return S_OK;
}

HRESULT MAudioBuffer2::ChangeRate(int32_t rate) {
  if (rate == format_.rate) return S_OK;
  // ResampleChannels appends, so scratch_ is emptied first and given the channel count.
  RETURN_IF_FAILED(scratch_.Allocate(0, format_.channels, Fill::Undefined));
  RETURN_IF_FAILED(
      resamplers_.ResampleChannels(channels_, Storage(), Rates(format_.rate, rate), scratch_));
  std::swap(channels_, scratch_);
  format_.rate = rate;
  return S_OK;
}

HRESULT MAudioBuffer2::PutSamples(const AudioProps& format, std::span<const uint8_t> interleaved,
                                  AudioPutOptions options) {
  RETURN_HR_IF(E_INVALIDARG, !IsValidAudioProps(format));
  return Put(format, interleaved, interleaved.size() / AudioBlockBytes(format), options);
}

HRESULT MAudioBuffer2::PutSilence(const AudioProps& format, size_t samples,
                                  AudioPutOptions options) {
  RETURN_HR_IF(E_INVALIDARG, !IsValidAudioProps(format) || samples > INT32_MAX);
  return Put(format, {}, samples, options);
}

HRESULT MAudioBuffer2::Put(const AudioProps& format, std::span<const uint8_t> interleaved,
                           size_t samples, AudioPutOptions options) {
  RETURN_HR_IF(kErrorNotSupported, format_.channels < 0);
  if (!HasData() || (options.adoptFormat && channels_.GetLevel() == 0)) {
    RETURN_IF_FAILED(InitFormat(format));
  }
  // A different bit width alone needs no detour, as Append converts to the storage type.
  if (format.channels == format_.channels && format.rate == format_.rate) {
    return Append(format, interleaved, samples, Storage(), channels_);
  }

  scratch_.ResetLevel();
  RETURN_IF_FAILED(Append(format, interleaved, samples, Storage(), scratch_));
  // Mixing has to come before resampling, which takes only as many channels as the target has and
  // would drop the rest.
  if (options.mixDown && format.channels > format_.channels) {
    scratch_.MixDownChannels(format_.channels, Storage());
  }
  return resamplers_.ResampleChannels(scratch_, Storage(), Rates(format.rate, format_.rate),
                                      channels_);
}

void MAudioBuffer2::InsertSilence(int32_t samples) {
  if (samples > 0) channels_.Consume(-static_cast<int64_t>(StorageBytes(samples)));
}

size_t MAudioBuffer2::GetBytesFor(const AudioProps& request, int32_t samples) const {
  return BytesToRead(request, samples > 0 ? samples : kAllSamples, 0);
}

size_t MAudioBuffer2::BytesToRead(const AudioProps& request, int32_t samples,
                                  size_t planeStride) const {
  const AudioProps output = MergeAudioProps(request, format_);
  if (!IsValidAudioProps(format_) || !IsValidAudioProps(output)) return 0;
  if (output.rate != format_.rate || planeStride > INT32_MAX) return 0;

  const size_t count = samples < 0 ? GetSamplesAvailable() : samples;
  // For 480 samples of 16-bit stereo a plane is 960 bytes: 1920 in all when interleaved, and 960 +
  // 1024 = 1984 with a stride of 1024.
  const size_t plane = count * AudioBytesPerSample(output);
  // The last plane needs no padding.
  return plane + std::max(plane, planeStride) * (output.channels - 1);
}

int32_t MAudioBuffer2::ReadSamples(const AudioProps& request, std::span<uint8_t> target,
                                   int32_t samples, AudioReadOptions options) {
  if (!IsValidAudioProps(format_)) return 0;
  const AudioProps output = MergeAudioProps(request, format_);
  if (output.rate != format_.rate) return kRateMismatch;

  const int32_t wanted = samples < 0 ? GetSamplesAvailable() : samples;
  const int32_t held = std::min(wanted, GetSamplesAvailable());
  const size_t bytes = BytesToRead(request, wanted, options.planeStride);
  if (held == 0 || bytes == 0 || bytes > target.size()) return 0;

  // Channels past the last one held get null addresses and read as silence.
  ChannelPointers source = channels_.GetChannelPointers(0, options.firstChannel, output.channels);
  // The mix is made in a copy, since mixing in channels_ would alter samples that have not been
  // consumed. With 6 channels asked for and 2 in the output, six are copied from firstChannel on
  // and folded into two.
  if (options.channels > output.channels) {
    RETURN_IF_FAILED(ConvertChannels(channels_, Storage(), scratch_, Storage(),
                                     {options.channels, options.firstChannel}));
    scratch_.MixDownChannels(output.channels, Storage());
    source = scratch_.GetChannelPointers();
  }

  const ReadCounts counts = {static_cast<size_t>(held), static_cast<size_t>(wanted)};
  if (options.planeStride == 0) {
    WriteInterleaved(Storage(), source, counts, output, target);
  } else {
    WritePlanes(Storage(), source, counts, output, {target.data(), options.planeStride});
  }
  return held;
}

int32_t MAudioBuffer2::GetSamples(const AudioProps& request, std::span<const uint8_t>& data,
                                  int32_t samples, AudioReadOptions options) {
  RETURN_IF_FAILED(output_.Alloc(BytesToRead(request, samples, options.planeStride)));
  const int32_t read = ReadSamples(request, output_.Bytes(), samples, options);
  data = read > 0 ? output_.Bytes() : std::span<uint8_t>();
  return read;
}

int32_t MAudioBuffer2::ConsumeSamples(int32_t samples) {
  // Resolved before the call, because a negative count would make Consume insert silence.
  if (samples < 0) samples = GetSamplesAvailable();
  return channels_.Consume(StorageBytes(samples)) > 0 ? samples : 0;
}

void MAudioBuffer2::Reset(Forget what) {
  channels_.ResetLevel();
  // Fresh resamplers keep the end of the old audio out of what is put next.
  resamplers_ = {};
  if (what == Forget::SamplesAndFormat) {
    channels_.SetChannelCount(0);
    format_ = {};
  }
}

}  // namespace zd
