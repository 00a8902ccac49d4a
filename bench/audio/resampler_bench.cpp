// The resampler beside libswresample, at the same filter length.
#include "bench/support/bench.h"
#include "platform/signal/channel_resampler.h"

extern "C" {
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <memory>
#include <random>
#include <stdexcept>

namespace zd {
namespace {

constexpr int kChannels = 16;
constexpr int kSamples = 1920;
// Samples per channel, for input and output alike. 1920 samples at 44.1 kHz become about 2090 at
// 48 kHz, well within 3840.
constexpr int kRoom = 2 * kSamples;

template <class Sample>
struct Channels {
  Channels() {
    std::mt19937 random;
    // The default seed gives the same data in each run. The cast keeps both sample types within
    // -128 to 127.
    for (Sample& sample : samples) sample = static_cast<int8_t>(random());
    // Channel 1 starts at sample 3840, channel 2 at 7680. The pointers lead into this object's own
    // vector, so a copy of the object would still refer to the original's samples.
    for (int i = 0; i < kChannels; ++i) pointers[i] = &samples[i * kRoom];
  }

  std::vector<Sample> samples = std::vector<Sample>(kChannels * kRoom);
  Sample* pointers[kChannels];
};

std::shared_ptr<SwrContext> MakePeer(RatePair rates, AVSampleFormat format) {
  AVChannelLayout layout;
  av_channel_layout_default(&layout, kChannels);
  SwrContext* context = nullptr;
  // Output settings come before input settings. Layout and format are equal on both sides, which
  // leaves the peer nothing but the change of rate.
  swr_alloc_set_opts2(&context, &layout, format, rates.output, &layout, format, rates.input, 0,
                      nullptr);
  // Owned from here on, so the context is also freed when the initialisation below throws.
  std::shared_ptr<SwrContext> peer(context, [](SwrContext* owned) { swr_free(&owned); });
  // Options count from swr_init on, so they have to be set before it.
  av_opt_set_int(context, "filter_size", kFilterTaps, 0);
  // Any lower cutoff would make the peer's filter longer than asked.
  av_opt_set_double(context, "cutoff", 1, 0);
  if (swr_init(context) < 0) throw std::runtime_error("the peer refuses its settings");
  return peer;
}

template <class Sample>
void Compare(const std::string& name, AVSampleFormat format) {
  constexpr RatePair kRates = {44100, 48000};
  Channels<Sample> input;
  Channels<Sample> output;
  ChannelResampler<Sample> ours;
  ours.Setup(kRates, kChannels);
  const auto peer = MakePeer(kRates, format);

  const uint8_t* peerInput[kChannels];
  uint8_t* peerOutput[kChannels];
  for (int i = 0; i < kChannels; ++i) {
    peerInput[i] = reinterpret_cast<const uint8_t*>(input.pointers[i]);
    peerOutput[i] = reinterpret_cast<uint8_t*>(output.pointers[i]);
  }
  // Both sides read the same input and write to the same output. The peer gets the full room,
  // because swr_convert holds back what does not fit and would carry it into later calls.
  const double ratio =
      bench::Ratio([&] { ours.Run(input.pointers, kSamples, output.pointers); },
                   [&] { swr_convert(peer.get(), peerOutput, kRoom, peerInput, kSamples); });
  bench::AtMost("resampling 16 " + name + " channels, 44.1 to 48 kHz / libswresample", ratio, 1.5);
}

}  // namespace
}  // namespace zd

int main() {
  zd::Compare<float>("float", AV_SAMPLE_FMT_FLTP);
  zd::Compare<int16_t>("16-bit", AV_SAMPLE_FMT_S16P);
  return zd::bench::ExitCode();
}
