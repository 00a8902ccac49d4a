// The media types that the sink filter takes, and what its sample path needs to know of one.
#pragma once

#include "directshow/media_types/media_type.h"
#include "proptree/node.h"

namespace zd {

// Packed pictures, and MJPEG when the settings allow it.
bool IsAcceptedVideoType(const AM_MEDIA_TYPE& type, const XMLNodeImpl& settings);
bool IsAcceptedAudioType(const AM_MEDIA_TYPE& type);

// The fields of the other kind of stream are 0.
struct StreamFormat {
  VideoProps video;
  int32_t rowBytes = 0;  // Both 0 for a compressed picture.
  int64_t pictureBytes = 0;
  bool mjpeg = false;

  AudioProps audio;
  WAVEFORMATEX wave{};
};

StreamFormat DescribeStream(const AM_MEDIA_TYPE& type);

}  // namespace zd
