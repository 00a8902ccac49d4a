/*
 * Turns a client's frame into bytes that the card can read as one raster. Stage passes a frame
 * through untouched when its layout already fits, and otherwise has Convert write it into a new
 * buffer below black VANC rows. An r210 frame first goes through StageThroughCore, which copies it
 * to another pixel format and hands the copy back to Stage.
 */
#include "aja/picture_stager.h"

#include "aja/channel.h"
#include "foundation/sdk_frame.h"
#include "media/video/fill.h"

namespace zd::aja {
namespace {

// A picture that is as tall as the raster brings its own VANC rows.
bool HasCardLayout(const VideoProps& props, uint32_t rasterBytes) {
  // For a width of 1920 a row must be exactly 3840 bytes. Padded rows fail, and so does a picture
  // without VANC rows when the raster has them.
  const int32_t width = FormatRow(props.format).width;
  return (props.fourcc == kUYVY || props.fourcc == kHDYC) && props.width == width &&
         props.rowBytes == RowBytes(kUYVY, width) && PictureBytes(props) == rasterBytes;
}

// Without the blanking lines that a picture may have above it.
ConstImage ActiveRows(const ConstImage& image, const VideoProps& active) {
  // A picture of 1112 rows for a format of 1080 has 32 extra rows. They are cut from the top if
  // the format has at least 32 blanking lines; otherwise the whole picture is scaled.
  const int32_t extraRows = PropsRows(image.props) - active.height;
  const bool hasBlanking = image.props.width == active.width && extraRows > 0 &&
                           extraRows <= FormatRow(active.format).blankingLines;
  if (!hasBlanking) return image;

  ConstImage rows = image.BottomRows(active.height);
  rows.props.aspectX = active.aspectX;
  rows.props.aspectY = active.aspectY;
  return rows;
}

}  // namespace

HRESULT PictureStager::Stage(IMFrame_I& frame, const VideoProps& props, uint32_t rasterBytes,
                             CardPicture& picture) {
  std::span<uint8_t> bytes = FramePicture(&frame);
  RETURN_HR_IF(E_INVALIDARG, bytes.empty() || std::ssize(bytes) < PictureBytes(props));

  if (props.fourcc == kR210) return StageThroughCore(frame, props, rasterBytes, picture);

  // The owner keeps the bytes alive after the call. A conversion below replaces it with the new
  // buffer.
  picture.owner = &frame;
  if (!HasCardLayout(props, rasterBytes)) {
    RETURN_IF_FAILED(CreateFrameBuffer(RoundedFrameBytes(rasterBytes), picture.owner));
    // Taken before bytes is pointed at the new buffer, which is the target of the conversion.
    const uint8_t* const source = bytes.data();
    bytes = FramePicture(picture.owner.Get());
    RETURN_IF_FAILED(Convert(source, props, bytes.first(rasterBytes)));
  }
  // A client's own frame may end before the rounded size, so the span stops at whichever end comes
  // first.
  picture.bytes = bytes.first(std::min<size_t>(bytes.size(), RoundedFrameBytes(rasterBytes)));
  return S_OK;
}

// The converter does not read r210, but the SDK core's copy does.
HRESULT PictureStager::StageThroughCore(IMFrame_I& frame, const VideoProps& props,
                                        uint32_t rasterBytes, CardPicture& picture) {
  const FourCC fourcc = VideoPropsFromFormat(FormatIndex(props.format)).fourcc;
  ComPtr<IMFrame_I> copy;
  RETURN_IF_FAILED(CreateSdkFrame(&frame, copy, CopyKind::Writable, fourcc));
  VideoProps converted = Completed(FrameGetAVProps(copy.Get()).video);
  // A copy that was still r210 would send Stage back here again.
  RETURN_HR_IF(kErrorFormatRefused, converted.fourcc != fourcc);
  converted.format = props.format;
  return Stage(*copy, converted, rasterBytes, picture);
}

HRESULT PictureStager::Convert(const uint8_t* source, const VideoProps& props,
                               std::span<uint8_t> raster) {
  const VideoProps active = VideoPropsFromFormat(FormatIndex(props.format));
  // What the raster holds beyond the active picture is VANC. With rows of 3840 bytes, a raster of
  // 4270080 less a picture of 4147200 leaves 122880 bytes, or 32 rows.
  const int64_t vancBytes = std::ssize(raster) - PictureBytes(active);
  RETURN_HR_IF(kErrorFormatRefused, vancBytes < 0);

  // The buffer comes from a pool, so rows left unfilled could carry an earlier picture's data.
  if (const auto rows = static_cast<int32_t>(vancBytes / active.rowBytes); rows > 0) {
    Image vanc;
    RETURN_IF_FAILED(
        vanc.Attach(raster.data(), {.fourcc = kUYVY, .width = active.width, .height = rows}));
    FillColor(vanc.picture, kOpaqueBlack);
  }

  ConstImage from;
  TargetImages to;
  RETURN_IF_FAILED(from.Attach(source, props));
  RETURN_IF_FAILED(to.frame.emplace().Attach(raster.data() + vancBytes, active));
  return converter_.Convert(ActiveRows(from, active), to, ScalingMethod{});
}

}  // namespace zd::aja
