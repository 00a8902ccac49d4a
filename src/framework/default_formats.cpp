/*
 * Builds the candidate lists for video and audio from small tables, in table order, with a special
 * entry at each end.
 */
#include "framework/default_formats.h"

#include "foundation/video_props.h"

namespace zd {
namespace {

// A run of consecutive format values, both ends included, each combined with the same stereo flags
// by OR.
struct FormatRange {
  uint32_t stereo;
  uint32_t first;
  uint32_t last;
};

// Interlaced pictures are not halved in height, and 1080p at 50 frames or more is not doubled.
constexpr FormatRange kVideoRanges[] = {
    {0, eMVF_Custom, eMVF_4K_DCI_60p},
    {kStereoSideBySide, eMVF_HD720_50p, eMVF_HD1080_60p},
    {kStereoTopBottom, eMVF_HD720_50p, eMVF_HD1080_30p},
    {kStereoTopBottom, eMVF_HD1080_50p, eMVF_HD1080_60p},
    {kStereoSideBySide | kStereoFullSize, eMVF_HD720_50p, eMVF_HD1080_60i},
    {kStereoTopBottom | kStereoFullSize, eMVF_HD720_50p, eMVF_HD1080_60i},
};

constexpr int32_t kSampleBits[] = {16, kFloatBits, 32};
constexpr int32_t kSampleRates[] = {48000, 44100, 32000, 22050, 16000, 11025, 8000};
constexpr int32_t kChannelCounts[] = {2, 4, 6, 8, 10, 12, 14, 16, 1};

}  // namespace

std::vector<VideoProps> DefaultVideoFormats() {
  std::vector<VideoProps> formats;
  for (const auto& [stereo, first, last] : kVideoRanges) {
    for (uint32_t index = first; index <= last; ++index) {
      formats.push_back(Completed({.format = stereo | index}));
    }
  }
  formats.push_back({.format = eMVF_Disabled});
  return formats;
}

std::vector<AudioProps> DefaultAudioFormats() {
  // The one default-constructed element is the unspecified format that leads the list.
  std::vector<AudioProps> formats(1);
  for (const int32_t bits : kSampleBits) {
    for (const int32_t rate : kSampleRates) {
      // Channels vary fastest, then rates, then sample sizes: 3 * 7 * 9 = 189 entries, or 191 with
      // the first and last. Mono closes the group of each rate.
      for (const int32_t channels : kChannelCounts) formats.push_back({channels, rate, bits});
    }
  }
  formats.push_back({.channels = -1});
  return formats;
}

}  // namespace zd
