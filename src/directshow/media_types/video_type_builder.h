// Building video media types: from a geometry, from our props, and from another type.
#pragma once

#include "directshow/media_types/video_type.h"

namespace zd {

// The bytes of a picture whose rows are `width` pixels long.
int64_t PixelFormatImageSize(const PixelFormatDescriptor& row, int32_t width, int32_t height);

// What to do with a code that is not in the table, or a size that does not suit its code.
enum class UnknownFormats { Refuse, Allow };

// The format type is FORMAT_VideoInfo or FORMAT_VideoInfo2. The frame time is left 0.
HRESULT BuildVideoMediaType(MediaType& type, const ImageFormat& image, REFGUID formatType,
                            UnknownFormats unknown = UnknownFormats::Allow);

// What is not set stays as it is in the source.
struct VideoTypeChanges {
  std::optional<GUID> formatType;  // Not set: the header form that the source does not have.
  FourCC fourcc = 0;
  std::optional<DWORD> interlaceFlags;
  AspectRatio aspect;
};

HRESULT BuildMediaTypeForFourCC(MediaType& type, const AM_MEDIA_TYPE& source,
                                const VideoTypeChanges& changes = {});

// What is missing from the props is taken from UYVY, 720 x 576, at 25 frames a second. The second
// header form is used when there is a field order or an aspect to state.
HRESULT VideoPropsToMediaType(const VideoProps& props, MediaType& type);

}  // namespace zd
