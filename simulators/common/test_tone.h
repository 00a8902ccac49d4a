// The test tone of all simulators: at 48 kHz a sine of 1 kHz on the first channel and 250 Hz more
// on each further one. Its lowest bits, too quiet to hear, count the samples.
#pragma once

#include "interfaces/media_types.h"

#include <optional>
#include <span>
#include <vector>

namespace zd::sim {

// Samples are interleaved. Formats wider than 16 bits hold the same values, scaled without loss.
size_t SampleFrameBytes(const AudioProps& props);

int16_t ToneSample(int64_t number, int channel);

// Fills the bytes with the tone from sample `first` on.
void WriteTone(const AudioProps& props, int64_t first, std::span<uint8_t> bytes);
std::vector<uint8_t> MakeTone(const AudioProps& props, int64_t first, int samples);

// The number of the first sample; needs 31 of them. Empty unless the first `channels` channels (all
// when 0) hold an unbroken run of the tone from there to the last byte.
std::optional<int64_t> ReadToneNumber(const AudioProps& props, std::span<const uint8_t> bytes,
                                      int channels = 0);

}  // namespace zd::sim
