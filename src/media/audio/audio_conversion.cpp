/*
 * Converts between PCM and separate channels one channel at a time, by describing source and
 * target as runs of samples for ConvertSamples. The split and merge functions take the sample
 * count from the size of the interleaved span. The channel count comes from the PCM format, so the
 * channel table must have an entry for each of its channels.
 */
#include "media/audio/audio_conversion.h"

#include <algorithm>

namespace zd {
namespace {

// Interleaved integers pass through float storage on the symmetric scale, in and out alike, and so
// come back unchanged.
SampleScale InterleavedScale(SampleType storage) {
  return storage == SampleType::Float ? SampleScale::Symmetric : SampleScale::Binary;
}

template <class Byte>
SampleRun<Byte> InterleavedChannel(const AudioProps& format, Byte* interleaved, int channel) {
  const SampleType type = PackedType(format);
  // In 16-bit stereo, channel 1 starts 2 bytes in and advances 4 bytes a sample.
  return {type, interleaved + channel * SampleBytes(type), format.channels * SampleBytes(type)};
}

}  // namespace

void ConvertAndSplitAudio(const AudioProps& source, std::span<const uint8_t> interleaved,
                          SampleType storage, ChannelPointers channels) {
  if (!IsValidAudioProps(source) || interleaved.empty()) return;
  for (int i = 0; i < source.channels; ++i) {
    ConvertSamples(InterleavedChannel(source, interleaved.data(), i), {storage, channels[i]},
                   interleaved.size() / AudioBlockBytes(source), InterleavedScale(storage));
  }
}

void ConvertAndMergeAudio(SampleType storage, ChannelPointers channels, const AudioProps& output,
                          std::span<uint8_t> interleaved) {
  if (!IsValidAudioProps(output) || interleaved.empty()) return;
  for (int i = 0; i < output.channels; ++i) {
    ConvertSamples({storage, channels[i]}, InterleavedChannel(output, interleaved.data(), i),
                   interleaved.size() / AudioBlockBytes(output), InterleavedScale(storage));
  }
}

void ConvertChannelsToPlanes(SampleType storage, ChannelPointers channels, size_t samples,
                             const AudioProps& output, AudioPlanes planes) {
  if (!IsValidAudioProps(output)) return;
  // A stride below the size of a plane would make the planes overlap, so it is raised: 480 float
  // samples need at least 1920 bytes.
  const size_t stride = std::max(planes.stride, samples * AudioBytesPerSample(output));
  for (int i = 0; i < output.channels; ++i) {
    ConvertSamples({storage, channels[i]}, {PackedType(output), planes.first + i * stride},
                   samples);
  }
}

}  // namespace zd
