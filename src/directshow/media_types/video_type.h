// Validating video media types and reading what they describe. Types come from drivers, so nothing
// here trusts a size or a count in one.
#pragma once

#include "directshow/media_types/media_type.h"
#include "foundation/pixel_format.h"

namespace zd {

enum class HeaderForms { Any, SecondOnly };

// A video type, MPEG included, whose block is as long as its layout.
HRESULT ValidateVideoMediaType(const AM_MEDIA_TYPE& type, HeaderForms forms = HeaderForms::Any);
// The same for FORMAT_VideoInfo and FORMAT_VideoInfo2 only.
HRESULT ValidateVideoInfoType(const AM_MEDIA_TYPE& type);

// The header of a valid video type of any layout, in the second form. What the first form lacks
// is 0.
std::optional<VIDEOINFOHEADER2> GetVideoHeader(const AM_MEDIA_TYPE& type);
// Nothing unless the format type is FORMAT_VideoInfo2.
std::optional<VIDEOINFOHEADER2> GetVideoInfo2(const AM_MEDIA_TYPE& type);

// 0 when the type has none.
int64_t GetAvgTimePerFrame(const AM_MEDIA_TYPE& type);
HRESULT SetAvgTimePerFrame(MediaType& type, int64_t time);

// Null for a code that is not in the table.
const PixelFormatDescriptor* FindPixelFormat(FourCC code);

// The table's row for a code, when a picture of that size can be stored in it; otherwise null.
const PixelFormatDescriptor* CheckPixelFormatGeometry(const ImageFormat& image);

// The geometry of a type whose subtype is in the table and whose size suits it. The height of a YUV
// picture is made positive.
std::optional<ImageFormat> ImageFormatFromTable(const AM_MEDIA_TYPE& type);
// The geometry as any valid video type states it.
HRESULT ImageFormatFromMediaType(const AM_MEDIA_TYPE& type, ImageFormat& image);
// The same for a VIDEOINFO type with a picture that is not empty and fits its bitmap.
HRESULT ImageFormatFromVideoInfo(const AM_MEDIA_TYPE& type, ImageFormat& image);

// A type that is not video gives props without a size.
HRESULT MediaTypeToVideoProps(const AM_MEDIA_TYPE& type, VideoProps& props);

struct AspectRatio {
  int64_t x = 0;
  int64_t y = 0;

  bool IsSet() const { return x > 0 && y > 0; }
  bool operator==(const AspectRatio&) const = default;
};

// In lowest terms, whatever the signs.
AspectRatio ReducedRatio(int64_t x, int64_t y);

}  // namespace zd
