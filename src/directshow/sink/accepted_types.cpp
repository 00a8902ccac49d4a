/*
 * Decides which media types the sink takes and digests an accepted one into a StreamFormat. Both
 * parts look pictures up in the same image format table.
 */
#include "directshow/sink/accepted_types.h"

#include "directshow/media_types/audio_type.h"
#include "directshow/media_types/video_type.h"
#include "directshow/sink/sink_settings.h"

#include <algorithm>

namespace zd {

bool IsAcceptedVideoType(const AM_MEDIA_TYPE& type, const XMLNodeImpl& settings) {
  constexpr FourCC kAccepted[] = {kHDYC, kUYVY,   kYUY2,  kYVYU, kR210,
                                  kV210, kARGB32, kRGB24, kRGB32};

  if (FAILED(ValidateVideoInfoType(type))) return false;
  // A code of 0 sets no restriction. Any other code applies to MJPEG as well, so that type must
  // then pass both settings.
  const FourCC only = settings.Get(sink_settings::kInputFourcc).code;
  if (only != 0 && !IsSameFourcc(only, type.subtype.Data1)) return false;

  const auto image = ImageFormatFromTable(type);
  if (image && std::ranges::count(kAccepted, image->fourcc) != 0) return true;
  // MJPEG is not in the list above, so it gets through here alone.
  return type.subtype == SubtypeFromFourCC(kMJPG) && settings.Get(sink_settings::kAcceptMjpg);
}

bool IsAcceptedAudioType(const AM_MEDIA_TYPE& type) {
  return SUCCEEDED(ValidateAudioMediaType(type, WAVE_FORMAT_PCM)) ||
         SUCCEEDED(ValidateAudioMediaType(type, WAVE_FORMAT_EXTENSIBLE));
}

StreamFormat DescribeStream(const AM_MEDIA_TYPE& type) {
  StreamFormat format;
  if (type.majortype == MEDIATYPE_Audio) {
    // A type without a readable wave format leaves a zeroed structure, not an error.
    format.wave = GetWaveFormat(type).value_or(WAVEFORMATEX{});
    MediaTypeToWaveFormat(type, format.audio);
  } else if (type.majortype == MEDIATYPE_Video) {
    MediaTypeToVideoProps(type, format.video);
    format.mjpeg = IsSameFourcc(type.subtype.Data1, kMJPG);
    // Without a table entry the sizes stay 0.
    if (const auto image = ImageFormatFromTable(type)) {
      format.rowBytes = ImageFormatRowBytes(*image);
      format.pictureBytes = ImageFormatFrameBytes(*image);
    }
  }
  return format;
}

}  // namespace zd
