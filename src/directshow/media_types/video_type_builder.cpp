/*
 * Fills a VIDEOINFOHEADER2 for a picture and turns it into a media type in either header form.
 * VideoHeader looks the code up in the pixel format table, has BitmapHeader describe the picture
 * and adds rectangles and a default aspect; InitVideoMediaType then copies the header into a type.
 * The three public builders differ in where the geometry comes from: the caller, an existing type
 * or props. Nothing is kept between calls.
 */
#include "directshow/media_types/video_type_builder.h"

#include "foundation/rounding.h"
#include "foundation/video_props.h"

#include <cstdlib>
#include <vector>

namespace zd {
namespace {

constexpr DWORD kBottomFieldFirst =
    AMINTERLACE_IsInterlaced | AMINTERLACE_FieldPatBothRegular | AMINTERLACE_DisplayModeBobOrWeave;
constexpr DWORD kTopFieldFirst = kBottomFieldFirst | AMINTERLACE_Field1First;

int32_t Rows(const ImageFormat& image) { return PropsRows({.height = image.height}); }

// A code that is in the table is described by its row whatever the size, so that a device reads
// the right depth; only a code that the table lacks gets the 24-bit guess.
BITMAPINFOHEADER BitmapHeader(const ImageFormat& image, const PixelFormatDescriptor* row) {
  constexpr WORD kUnknownBits = 24;
  BITMAPINFOHEADER header{.biSize = sizeof header,
                          .biWidth = image.width,
                          .biHeight = image.height,
                          .biPlanes = 1,
                          .biBitCount = kUnknownBits,
                          .biCompression = image.fourcc};
  // The guess leaves the stride out: 720 x 576 gives 720 * 576 * 3 = 1,244,160 bytes, and the
  // early return keeps biWidth at the picture width.
  header.biSizeImage = static_cast<DWORD>(image.width) * Rows(image) * (kUnknownBits / 8);
  if (!row) return header;

  // The stride must be in biWidth before the size is worked out from it. A picture 720 wide with a
  // stride of 768 is described as 768 wide, and VideoHeader puts the visible 720 into the
  // rectangles.
  if (image.stride != 0) header.biWidth = image.stride;
  if (row->colours == PixelFormatDescriptor::Colours::RGB) header.biCompression = BI_RGB;
  header.biBitCount = row->bitsPerPixel;
  header.biSizeImage = static_cast<DWORD>(PixelFormatImageSize(*row, header.biWidth, image.height));
  return header;
}

VIDEOINFOHEADER2 VideoHeader(const ImageFormat& image) {
  VIDEOINFOHEADER2 header{.dwPictAspectRatioX = 4,
                          .dwPictAspectRatioY = 3,
                          .bmiHeader = BitmapHeader(image, FindPixelFormat(image.fourcc))};
  if (image.stride != 0 && image.stride != image.width) {
    header.rcSource = header.rcTarget = {0, 0, image.width, Rows(image)};
  }
  return header;
}

void SetAspect(VIDEOINFOHEADER2& header, AspectRatio aspect) {
  header.dwPictAspectRatioX = static_cast<DWORD>(aspect.x);
  header.dwPictAspectRatioY = static_cast<DWORD>(aspect.y);
}

// The first form is filled field by field from the second, so the interlace flags and the aspect
// are lost. Any format type other than FORMAT_VideoInfo2 ends up as FORMAT_VideoInfo.
MediaType InitVideoMediaType(REFGUID subtype, REFGUID formatType, const VIDEOINFOHEADER2& header) {
  MediaType type(MEDIATYPE_Video, subtype);
  type.lSampleSize = header.bmiHeader.biSizeImage;
  if (formatType == FORMAT_VideoInfo2) {
    type.SetFormat(FORMAT_VideoInfo2, header);
  } else {
    type.SetFormat(FORMAT_VideoInfo, VIDEOINFOHEADER{header.rcSource, header.rcTarget,
                                                     header.dwBitRate, header.dwBitErrorRate,
                                                     header.AvgTimePerFrame, header.bmiHeader});
  }
  return type;
}

// Keeps the bitmap header and whatever follows it, which only the codec understands.
MediaType WithoutSecondFormFields(const AM_MEDIA_TYPE& source) {
  const auto block = FormatBlock(source);
  std::vector<uint8_t> bytes(block.begin(), block.end());
  // Both forms agree in their first 48 bytes; the second then has 24 of its own before bmiHeader.
  // Cutting those out moves bmiHeader and the codec's data to where the first form has them. The
  // source must be in the second form, which the caller has checked.
  bytes.erase(bytes.begin() + offsetof(VIDEOINFOHEADER, bmiHeader),
              bytes.begin() + offsetof(VIDEOINFOHEADER2, bmiHeader));
  MediaType type(MEDIATYPE_Video, source.subtype);
  type.lSampleSize = source.lSampleSize;
  type.SetFormatBlock(FORMAT_VideoInfo, bytes);
  return type;
}

// Padding that every row of this width has anyway is no stride.
int32_t StrideOf(const VideoProps& props) {
  // The answer is in pixels, and 0 means no stride. UYVY has two bytes a pixel, so at a width of
  // 720 a rowBytes of 1536 gives 768.
  const bool padded = IsPackedVideoProps(props) && props.rowBytes > PropsRowBytes(props);
  return padded ? WidthFromRowBytes(props.fourcc, props.rowBytes) : 0;
}

}  // namespace

int64_t PixelFormatImageSize(const PixelFormatDescriptor& row, int32_t width, int32_t height) {
  const int64_t rows = std::abs(int64_t{height});
  if (row.layout == PixelFormatDescriptor::Layout::Packed) return RowBytes(row.code, width) * rows;
  // One full plane and two chroma planes: with both divisors 2, 720 x 576 takes 414,720 + 2 *
  // 103,680 = 622,080 bytes.
  return width * rows + (width / row.chromaDivisorX) * (rows / row.chromaDivisorY) * 2;
}

HRESULT BuildVideoMediaType(MediaType& type, const ImageFormat& image, REFGUID formatType,
                            UnknownFormats unknown) {
  RETURN_HR_IF(E_INVALIDARG, formatType != FORMAT_VideoInfo && formatType != FORMAT_VideoInfo2);
  RETURN_HR_IF(E_INVALIDARG, unknown == UnknownFormats::Refuse && !CheckPixelFormatGeometry(image));
  type = InitVideoMediaType(SubtypeFromFourCC(image.fourcc), formatType, VideoHeader(image));
  return S_OK;
}

HRESULT BuildMediaTypeForFourCC(MediaType& type, const AM_MEDIA_TYPE& source,
                                const VideoTypeChanges& changes) {
  const auto from = GetVideoHeader(source);
  RETURN_HR_IF_NULL(VFW_E_INVALID_MEDIA_TYPE, from);
  ImageFormat image;
  RETURN_IF_FAILED(ImageFormatFromVideoInfo(source, image));
  if (changes.fourcc != 0) {
    image.fourcc = changes.fourcc;
    if (!IsRGB(image.fourcc)) image.height = Rows(image);
  }

  const bool fromSecond = source.formattype == FORMAT_VideoInfo2;
  const GUID format =
      changes.formatType.value_or(fromSecond ? FORMAT_VideoInfo : FORMAT_VideoInfo2);
  // Without a fitting table row no new bitmap header can be worked out. What remains possible is
  // going from the second form to the first, by cutting bytes out of the source's own block.
  if (!CheckPixelFormatGeometry(image)) {
    RETURN_HR_IF(E_INVALIDARG, format == FORMAT_VideoInfo2 || !fromSecond);
    type = WithoutSecondFormFields(source);
    return IsMediaTypeSpecified(type) ? S_OK : E_INVALIDARG;
  }

  VIDEOINFOHEADER2 header = *from;
  header.bmiHeader = VideoHeader(image).bmiHeader;
  header.dwInterlaceFlags = changes.interlaceFlags.value_or(from->dwInterlaceFlags);
  // The first form states no aspect, so square pixels are assumed: 720 x 576 becomes 5:4. An
  // aspect in the changes comes last and wins.
  if (!fromSecond) SetAspect(header, ReducedRatio(image.width, image.height));
  if (changes.aspect.IsSet()) SetAspect(header, changes.aspect);
  type = InitVideoMediaType(SubtypeFromFourCC(image.fourcc), format, header);
  return S_OK;
}

HRESULT VideoPropsToMediaType(const VideoProps& props, MediaType& type) {
  VideoProps wanted = Completed(props);
  if (wanted.fourcc == 0) wanted.fourcc = kUYVY;
  if (wanted.width == 0) wanted.width = 720;
  if (wanted.height == 0) wanted.height = 576;
  if (wanted.rate == 0) wanted.rate = 25;

  VIDEOINFOHEADER2 header =
      VideoHeader({wanted.fourcc, wanted.width, wanted.height, StrideOf(wanted)});
  // 25 frames a second give 400,000 ticks of 100 ns. A negative rate is not replaced by the
  // default above and gets a frame time of 0.
  header.AvgTimePerFrame = wanted.rate > 0 ? RoundToInt64(kTicksPerSecond / wanted.rate) : 0;
  if (wanted.scan == Scan::TopFirst) header.dwInterlaceFlags = kTopFieldFirst;
  if (wanted.scan == Scan::BottomFirst) header.dwInterlaceFlags = kBottomFieldFirst;
  const AspectRatio aspect{wanted.aspectX, wanted.aspectY};
  SetAspect(header, aspect.IsSet() ? aspect : ReducedRatio(wanted.width, wanted.height));

  // Only the second form has room for interlace flags and an aspect. With neither to state, the
  // first is chosen and the ratio set above is dropped.
  const bool hasFields = wanted.scan != Scan::Auto && wanted.scan != Scan::Progressive;
  type = InitVideoMediaType(SubtypeFromFourCC(wanted.fourcc),
                            hasFields || aspect.IsSet() ? FORMAT_VideoInfo2 : FORMAT_VideoInfo,
                            header);
  return S_OK;
}

}  // namespace zd
