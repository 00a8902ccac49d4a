#include "directshow/source/format_lists.h"

#include "directshow/media_types/video_type.h"
#include "foundation/media_type.h"
#include "foundation/pixel_format.h"
#include "foundation/video_format.h"

#include <algorithm>

namespace zd {
namespace {

constexpr FourCC kListedFourccs[] = {kHDYC, kUYVY, kYVYU,  kYUY2,  kR210,  kV210,
                                     kMJPG, kRGB8, kRGB24, kRGB32, kARGB32};
constexpr int32_t kLowestRate = 8000;
constexpr int32_t kListedBits[] = {16, 20, 24, 32};

// A description that names no standard format must say everything itself.
bool IsDescribed(const VideoProps& props) {
  return FormatIndex(props.format) >= 1 ||
         (props.width >= 1 && props.height != 0 && props.rowBytes != 0 && props.fourcc != 0);
}

bool IsDisabled(const VideoProps& props) { return FormatIndex(props.format) == eMVF_Disabled; }

}  // namespace

std::vector<VideoProps> ListVideoFormats(IPin* pin) {
  std::vector<VideoProps> formats;
  const StreamCaps caps = GetStreamCaps(pin);
  for (const MediaType& type : caps.offered) {
    VideoProps props;
    if (FAILED(MediaTypeToVideoProps(type, props)) || IsDisabled(props) || !IsDescribed(props)) {
      continue;
    }
    if (std::ranges::count(kListedFourccs, props.fourcc) != 0) formats.push_back(props);
  }
  return formats;
}

std::vector<AudioProps> ListAudioFormats(IPin* pin) {
  std::vector<AudioProps> formats;
  const StreamCaps caps = GetStreamCaps(pin);
  for (const MediaType& type : caps.offered) {
    AudioProps props;
    if (FAILED(MediaTypeToWaveFormat(type, props))) continue;
    const bool listed = props.channels >= 1 && props.channels <= kMaxAudioChannels &&
                        props.rate > kLowestRate &&
                        std::ranges::count(kListedBits, props.bits) != 0;
    if (listed) formats.push_back(props);
  }
  return formats;
}

bool IsVideoFormatAccepted(FormatListType list, const VideoProps* props) {
  if (list != FormatListType::Input || !props || IsDisabled(*props) || !IsDescribed(*props)) {
    return true;
  }
  return IsPackedFormat(props->fourcc) || props->fourcc == kMJPG;
}

bool IsAudioFormatAccepted(FormatListType, const AudioProps* props) {
  constexpr int32_t kFewestBits = 16;
  return !props || props->bits >= kFewestBits;
}

}  // namespace zd
