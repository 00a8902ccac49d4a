// Conversions between the PCM that devices and clients exchange and the separate channels in which
// buffers store it. Formats that are not valid leave the target untouched.
#pragma once

#include "foundation/media_time.h"
#include "platform/signal/samples.h"

namespace zd {

// The address of each channel's samples. A source channel without an address is silent.
using ChannelPointers = std::span<uint8_t* const>;

// 20-bit samples travel as 24-bit ones.
constexpr SampleType PackedType(const AudioProps& format) {
  switch (format.bits) {
    case 16: return SampleType::Int16;
    case 32: return SampleType::Int32;
    case kFloatBits: return SampleType::Float;
    default: return SampleType::Int24;
  }
}

// 16-bit audio is stored as it is, all other audio as floats.
constexpr SampleType StorageType(const AudioProps& format) {
  return format.bits == 16 ? SampleType::Int16 : SampleType::Float;
}

// The bytes of that many interleaved samples; 0 unless the format is valid.
inline uint64_t IsValidPcmFormat(const AudioProps& format, uint32_t samples) {
  return uint64_t{samples} * AudioBlockBytes(format);
}

// All whole samples of the interleaved source, into one channel for each of its own.
void ConvertAndSplitAudio(const AudioProps& source, std::span<const uint8_t> interleaved,
                          SampleType storage, ChannelPointers channels);

// As many samples as fill the interleaved target, from one channel for each of the output's.
void ConvertAndMergeAudio(SampleType storage, ChannelPointers channels, const AudioProps& output,
                          std::span<uint8_t> interleaved);

// Channels that follow each other in one block.
struct AudioPlanes {
  uint8_t* first = nullptr;
  size_t stride = 0;  // In bytes; taken as the size of a plane when less.
};

void ConvertChannelsToPlanes(SampleType storage, ChannelPointers channels, size_t samples,
                             const AudioProps& output, AudioPlanes planes);

}  // namespace zd
