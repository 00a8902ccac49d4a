// A steady stream through the audio buffer allocates nothing.
#include "bench/support/bench.h"
#include "media/audio/audio_buffer.h"

#include <vector>

namespace zd {
namespace {

void CountAllocations(const std::string& name, const AudioProps& input, AudioPutOptions options) {
  constexpr int kFrames = 500;
  // Sized for a 25th of a second: 1920 samples at 48000 Hz, 1764 at 44100.
  const std::vector<uint8_t> frame(IsValidPcmFormat(input, input.rate / 25));
  MAudioBuffer2 buffer;
  buffer.InitFormat({2, 48000, 32});
  // There is no warm-up, so whatever the first put or a change of format allocates counts against
  // the bar of 0 too.
  const size_t allocations = bench::Allocations([&] {
    for (int i = 0; i < kFrames; ++i) {
      std::span<const uint8_t> data;
      buffer.PutSamples(input, frame, options);
      // Consuming what was read keeps the fill level from rising with each pass, which would force
      // the buffer to grow.
      buffer.ConsumeSamples(buffer.GetSamples({}, data, MAudioBuffer2::kAllSamples));
    }
  });
  bench::AtMost("allocations in 500 puts and reads, " + name, allocations, 0);
}

}  // namespace
}  // namespace zd

int main() {
  zd::CountAllocations("same format", {2, 48000, 32}, {});
  zd::CountAllocations("adopted format", {16, 48000, 16}, {.adoptFormat = true});
  zd::CountAllocations("mixed down and resampled", {6, 44100, 24}, {.mixDown = true});
  return zd::bench::ExitCode();
}
