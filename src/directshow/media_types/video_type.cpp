/*
 * Reads the size, frame time, scan and aspect of a picture out of the four video format layouts,
 * after checking that the block is long enough for what is read. GetVideoHeader brings the layouts
 * into one header, from which ImageFormatFromMediaType takes the raw geometry;
 * ImageFormatFromVideoInfo and ImageFormatFromTable each add stricter demands to that.
 * MediaTypeToVideoProps sits on top: it prefers the table's answer, falls back on the raw
 * geometry, and then fills in rate, scan and aspect. Scan and aspect come from the header only for
 * FORMAT_VideoInfo2 and are otherwise inferred from picture size and frame time.
 */
#include "directshow/media_types/video_type.h"

#include "foundation/media_time.h"
#include "foundation/video_props.h"

#include <algorithm>
#include <cstdlib>

namespace zd {
namespace {

constexpr AspectRatio kStandardAspect{4, 3};
constexpr AspectRatio kWideAspect{16, 9};

// MPEG2VIDEOINFO begins with a VIDEOINFOHEADER2, so both layouts can be read as one.
bool HasSecondForm(const AM_MEDIA_TYPE& type) {
  return type.formattype == FORMAT_VideoInfo2 || type.formattype == FORMAT_MPEG2Video;
}

// 0 for a format type that is not video.
size_t LayoutBytes(REFGUID format) {
  if (format == FORMAT_VideoInfo) return sizeof(VIDEOINFOHEADER);
  if (format == FORMAT_VideoInfo2) return sizeof(VIDEOINFOHEADER2);
  if (format == FORMAT_MPEGVideo) return sizeof(MPEG1VIDEOINFO);
  if (format == FORMAT_MPEG2Video) return sizeof(MPEG2VIDEOINFO);
  return 0;
}

// The frame time has the same place in all four layouts.
bool HasFrameTime(const AM_MEDIA_TYPE& type) {
  // This asks for less than ValidateVideoMediaType: a FORMAT_VideoInfo2 block of 100 bytes is too
  // short for its 112-byte header but still gives its frame time, since the first header needs
  // only 88.
  return type.majortype == MEDIATYPE_Video && LayoutBytes(type.formattype) != 0 &&
         FormatBlock(type).size() >= sizeof(VIDEOINFOHEADER);
}

Scan StandardDefinitionScan(int64_t duration) {
  // Durations are in units of 100 ns. A frame of 333,667 (29.97 a second) gives bottom field
  // first, 400,000 (25 a second) top field first, and 417,083 progressive.
  if (duration > 333'000 && duration < 334'000) return Scan::BottomFirst;
  return duration == 400'000 ? Scan::TopFirst : Scan::Progressive;
}

Scan DeclaredScan(const VIDEOINFOHEADER2& header) {
  if (!(header.dwInterlaceFlags & AMINTERLACE_IsInterlaced)) return Scan::Progressive;
  return header.dwInterlaceFlags & AMINTERLACE_Field1First ? Scan::TopFirst : Scan::BottomFirst;
}

// What a picture of this size is shown at when its type says nothing: standard definition is 4:3
// whatever its lines, anything else has square pixels.
AspectRatio PictureAspect(const VideoProps& props) {
  return IsSDSize(props) ? kStandardAspect : ReducedRatio(props.width, props.height);
}

// Many drivers leave 4:3 in the header whatever the picture is, or copy the picture's size into it.
AspectRatio DeclaredAspect(const VIDEOINFOHEADER2& header, const VideoProps& props) {
  const AspectRatio declared = ReducedRatio(header.dwPictAspectRatioX, header.dwPictAspectRatioY);
  // With 4:3 in the header, a 1920x1080 picture becomes 16:9 from its own size, while 640x480
  // keeps 4:3. A header of 720 by 576 on a picture of that size is taken as a copied size, not as
  // a ratio of 5:4.
  const bool beyondSD = props.width > 720 || PropsRows(props) > 576;
  const bool isPictureSize = header.dwPictAspectRatioX == static_cast<DWORD>(props.width) &&
                             header.dwPictAspectRatioY == static_cast<DWORD>(PropsRows(props));
  return (declared == kStandardAspect && beyondSD) || isPictureSize ? PictureAspect(props)
                                                                    : declared;
}

bool IsAnamorphicHD(const VideoProps& props) {
  const FrameSize size{props.width, PropsRows(props)};
  return size == FrameSize{960, 720} || size == FrameSize{1440, 1080};
}

void DescribeScanAndAspect(const AM_MEDIA_TYPE& type, int64_t duration, VideoProps& props) {
  AspectRatio aspect = PictureAspect(props);
  props.scan = Scan::Progressive;
  // FORMAT_MPEG2Video does not get in here although it has the second header; its scan and aspect
  // are inferred like those of the first form.
  if (const auto header = GetVideoInfo2(type)) {
    props.scan = DeclaredScan(*header);
    aspect = DeclaredAspect(*header, props);
  } else if (IsSDSize(props)) {
    props.scan = StandardDefinitionScan(duration);
  }
  // Comes last so that it also overrules the header: 1440x1080 with square pixels would reduce to
  // 4:3, but is shown at 16:9.
  if (IsAnamorphicHD(props)) aspect = kWideAspect;
  // Each side is capped by itself, so an extreme ratio loses accuracy but does not wrap to a
  // negative number.
  props.aspectX = static_cast<int16_t>(std::min<int64_t>(aspect.x, INT16_MAX));
  props.aspectY = static_cast<int16_t>(std::min<int64_t>(aspect.y, INT16_MAX));
}

}  // namespace

HRESULT ValidateVideoMediaType(const AM_MEDIA_TYPE& type, HeaderForms forms) {
  RETURN_HR_IF(VFW_E_INVALIDMEDIATYPE, type.majortype != MEDIATYPE_Video);
  RETURN_HR_IF(VFW_E_INVALIDSUBTYPE, type.subtype == GUID_NULL);
  RETURN_HR_IF(VFW_E_INVALIDMEDIATYPE, forms == HeaderForms::SecondOnly && !HasSecondForm(type));
  // An unknown format type needs 0 bytes, which any block would satisfy, so 0 has to be refused
  // separately.
  const size_t needed = LayoutBytes(type.formattype);
  return needed != 0 && FormatBlock(type).size() >= needed ? S_OK : VFW_E_INVALIDMEDIATYPE;
}

HRESULT ValidateVideoInfoType(const AM_MEDIA_TYPE& type) {
  RETURN_IF_FAILED(ValidateVideoMediaType(type));
  const bool plain = type.formattype == FORMAT_VideoInfo || type.formattype == FORMAT_VideoInfo2;
  return plain ? S_OK : VFW_E_INVALIDMEDIATYPE;
}

std::optional<VIDEOINFOHEADER2> GetVideoHeader(const AM_MEDIA_TYPE& type) {
  if (FAILED(ValidateVideoMediaType(type))) return std::nullopt;
  if (HasSecondForm(type)) return ReadFormat<VIDEOINFOHEADER2>(type);
  // ValidateVideoMediaType has already measured the block, and an MPEG-1 block begins with this
  // same header.
  const auto first = ReadFormat<VIDEOINFOHEADER>(type).value_or(VIDEOINFOHEADER{});
  return VIDEOINFOHEADER2{.rcSource = first.rcSource,
                          .rcTarget = first.rcTarget,
                          .dwBitRate = first.dwBitRate,
                          .dwBitErrorRate = first.dwBitErrorRate,
                          .AvgTimePerFrame = first.AvgTimePerFrame,
                          .bmiHeader = first.bmiHeader};
}

std::optional<VIDEOINFOHEADER2> GetVideoInfo2(const AM_MEDIA_TYPE& type) {
  if (type.formattype != FORMAT_VideoInfo2) return std::nullopt;
  return ReadFormat<VIDEOINFOHEADER2>(type);
}

int64_t GetAvgTimePerFrame(const AM_MEDIA_TYPE& type) {
  const auto header = ReadFormat<VIDEOINFOHEADER>(type);
  // The read checks only the length, so HasFrameTime must confirm that the block is a video
  // layout; otherwise bytes of an audio format could pass as a time.
  return header && HasFrameTime(type) ? header->AvgTimePerFrame : 0;
}

HRESULT SetAvgTimePerFrame(MediaType& type, int64_t time) {
  RETURN_HR_IF(VFW_E_INVALIDMEDIATYPE, !HasFrameTime(type));
  // Copied as bytes because the block may be unaligned. The offset holds for all the layouts that
  // HasFrameTime lets through.
  std::memcpy(type.pbFormat + offsetof(VIDEOINFOHEADER, AvgTimePerFrame), &time, sizeof time);
  return S_OK;
}

const PixelFormatDescriptor* FindPixelFormat(FourCC code) {
  const auto table = PixelFormatTable();
  // The code must match exactly; unlike IsSameFourcc, this does not ignore the case of letters.
  const auto row = std::ranges::find(table, code, &PixelFormatDescriptor::code);
  return row == table.end() ? nullptr : &*row;
}

const PixelFormatDescriptor* CheckPixelFormatGeometry(const ImageFormat& image) {
  const PixelFormatDescriptor* row = FindPixelFormat(image.fourcc);
  const int32_t stride = image.stride != 0 ? image.stride : image.width;
  // INT32_MIN is refused because ImageFormatFromTable takes the absolute value of the height. The
  // divisors keep chroma samples whole: where both are 2, 1280x720 fits and 1279x720 does not. A
  // negative height such as -480 divides just as well.
  const bool fits = row && image.width > 0 && stride >= image.width && image.height != 0 &&
                    image.height != INT32_MIN && image.width % row->chromaDivisorX == 0 &&
                    stride % row->chromaDivisorX == 0 && image.height % row->chromaDivisorY == 0;
  return fits ? row : nullptr;
}

std::optional<ImageFormat> ImageFormatFromTable(const AM_MEDIA_TYPE& type) {
  ImageFormat image;
  if (FAILED(ImageFormatFromVideoInfo(type, image))) return std::nullopt;
  const PixelFormatDescriptor* row = CheckPixelFormatGeometry(image);
  // The row was found by Data1 alone, so the whole subtype is compared here to reject a GUID that
  // merely starts with the same code.
  if (!row || type.subtype != SubtypeFromFourCC(row->code)) return std::nullopt;
  if (row->colours == PixelFormatDescriptor::Colours::YCbCr) image.height = std::abs(image.height);
  return image;
}

HRESULT ImageFormatFromMediaType(const AM_MEDIA_TYPE& type, ImageFormat& image) {
  const auto header = GetVideoHeader(type);
  RETURN_HR_IF_NULL(ValidateVideoMediaType(type), header);
  // The target rectangle gives the visible width and the bitmap the stride: 0 to 1912 in a bitmap
  // 1920 wide gives width 1912 and stride 1920. An empty rectangle means the whole bitmap. The
  // subtraction is done in 64 bits because the edges can be any 32-bit values.
  const int64_t visible = int64_t{header->rcTarget.right} - header->rcTarget.left;
  const int64_t width = visible != 0 ? visible : header->bmiHeader.biWidth;
  image = {.fourcc = type.subtype.Data1,
           .width = static_cast<int32_t>(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX)),
           .height = header->bmiHeader.biHeight,
           .stride = header->bmiHeader.biWidth};
  return S_OK;
}

HRESULT ImageFormatFromVideoInfo(const AM_MEDIA_TYPE& type, ImageFormat& image) {
  RETURN_HR_IF(VFW_E_INVALID_MEDIA_TYPE, FAILED(ValidateVideoInfoType(type)));
  RETURN_IF_FAILED(ImageFormatFromMediaType(type, image));
  // A width within the stride also rules out a negative biWidth, since the width must be above 0.
  const bool usable = image.width > 0 && image.width <= image.stride && image.height != 0;
  return usable ? S_OK : VFW_E_INVALID_MEDIA_TYPE;
}

HRESULT MediaTypeToVideoProps(const AM_MEDIA_TYPE& type, VideoProps& props) {
  constexpr int64_t kWidestPixelBytes = 4;
  RETURN_HR_IF(E_UNEXPECTED, type.formattype == FORMAT_VideoInfo2 && !GetVideoInfo2(type));

  ImageFormat image;
  // The result is not passed on: for a type that fails, image keeps its initial values and the
  // function still goes on to S_OK.
  ImageFormatFromMediaType(type, image);
  image = ImageFormatFromTable(type).value_or(image);
  props = {.fourcc = image.fourcc,
           .width = image.width,
           .height = image.height,
           .rowBytes = ImageFormatRowBytes(image)};
  // Without a known row size, the widest pixel is assumed: a width of 1920 gives 7680 bytes. The
  // clamp turns a negative width into 0 and holds a huge one at INT32_MAX.
  if (props.rowBytes == 0) {
    props.rowBytes =
        static_cast<int32_t>(std::clamp<int64_t>(image.width * kWidestPixelBytes, 0, INT32_MAX));
  }

  int64_t duration = GetAvgTimePerFrame(type);
  // The test keeps a missing or negative frame time out of the division; the rate then stays at
  // its default.
  if (duration > 0) props.rate = kTicksPerSecond / SnapFrameDuration(duration);
  // Gets the duration as the header states it, not the snapped one, and needs the width and height
  // already in props.
  DescribeScanAndAspect(type, duration, props);
  CompleteVideoProps(props);
  return S_OK;
}

AspectRatio ReducedRatio(int64_t x, int64_t y) {
  // The signs are dropped first, so 1920 by -1080, a top-down picture, has the divisor 120 and
  // gives 16:9.
  const int64_t divisor = Gcd64(std::abs(x), std::abs(y));
  return {std::abs(x) / divisor, std::abs(y) / divisor};
}

}  // namespace zd
