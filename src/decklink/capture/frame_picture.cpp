/*
 * Turns a captured picture into an SDK frame whose props agree with its bytes. DescribeInputFrame
 * takes size, stride and pixel format from the card's frame. Copy fills a new frame from the
 * driver's buffer and ends in Adopt, which also serves frames that the card wrote into directly.
 * Adopt makes 32-bit pixels opaque and turns 10-bit pictures into 8-bit ones where asked. Repeat
 * works from the last frame instead, either copying its picture or stretching its second field.
 */
#include "decklink/capture/frame_picture.h"

#include "decklink/capture/input_setup.h"
#include "decklink/common/format_maps.h"
#include "foundation/video_props.h"

namespace zd::decklink::capture {
namespace {

uint32_t WideFormOf(VideoFormatIndex format) {
  return format == eMVF_NTSC ? eMVF_NTSC_16x9 : format == eMVF_PAL ? eMVF_PAL_16x9 : format;
}

// Both codes have the same 8-bit 4:2:2 layout; they differ in the colour matrix that they imply,
// so the picture size decides.
FourCC EightBitCode(const VideoProps& props) { return IsSDSize(props) ? kUYVY : kHDYC; }

VideoProps AsEightBit(VideoProps props) {
  props.fourcc = EightBitCode(props);
  // Drops the minus sign that DescribeInputFrame gives the height of RGB pictures.
  props.height = PropsRows(props);
  props.rowBytes = RowBytes(props.fourcc, props.width);
  return props;
}

// In blocks of a fixed size, which the compiler turns into vector instructions.
void MakeRowOpaque(std::span<uint32_t> row) {
  // Alpha is the top byte of each pixel, and OR leaves the colours alone: 0x00123456 becomes
  // 0xFF123456.
  constexpr uint32_t kOpaque = 0xFF000000;
  constexpr size_t kBlock = 16;
  for (; row.size() >= kBlock; row = row.subspan(kBlock)) {
    for (uint32_t& pixel : row.first<kBlock>()) pixel |= kOpaque;
  }
  // What is left after the blocks: a row of 1366 pixels has 85 blocks and 6 pixels over.
  for (uint32_t& pixel : row) pixel |= kOpaque;
}

// A card captures no alpha and leaves whatever it likes in its place.
void MakeOpaque(const FrameDraft& draft) {
  const VideoProps& video = draft.props.video;
  if (video.fourcc != kRGB32 && video.fourcc != kARGB32) return;

  const std::span<uint8_t> picture = FramePicture(draft.frame.Get());
  // A buffer smaller than the props claim is left as it is, since the loop would run past its end.
  if (std::ssize(picture) < PictureBytes(video)) return;
  for (int64_t y = 0; y < PropsRows(video); ++y) {
    auto* const row = reinterpret_cast<uint32_t*>(&picture[y * video.rowBytes]);
    MakeRowOpaque({row, static_cast<size_t>(video.width)});
  }
}

}  // namespace

VideoProps DescribeInputFrame(IDeckLinkVideoInputFrame& video, DisplayMode mode, SdShape shape) {
  const VideoFormatIndex format = FormatFromDisplayMode(mode);
  const FourCC fourcc = FourccFromPixelFormat(video.GetPixelFormat(), video.GetWidth());
  VideoProps props = VideoPropsFromFormat(shape == SdShape::Wide ? WideFormOf(format) : format);
  props.fourcc = fourcc;
  props.width = video.GetWidth();
  // The sign is part of the description: a 1080-row RGB or r210 picture gets a height of -1080.
  props.height = fourcc == kR210 || IsRGB(fourcc) ? -video.GetHeight() : video.GetHeight();
  props.rowBytes = video.GetRowBytes();
  return props;
}

HRESULT FramePictures::Adopt(FrameDraft& draft, Depth depth) {
  MakeOpaque(draft);
  RETURN_HR_IF(S_OK, depth == Depth::AsCaptured || !IsTenBit(draft.props.video.fourcc));

  // The new frame is made from this one, so it must carry the right props before the conversion.
  RETURN_IF_FAILED(draft.frame->SetAVProps(&draft.props, 0));
  // Moving the frame out keeps the source alive while draft.frame receives the converted one.
  const ComPtr<IMFrame_I> captured = std::move(draft.frame);
  RETURN_IF_FAILED(CreateSdkFrame(captured.Get(), draft.frame, CopyKind::Writable,
                                  EightBitCode(draft.props.video)));
  return draft.frame->GetAVProps(&draft.props, nullptr);
}

HRESULT FramePictures::Copy(const void* bytes, FrameDraft& draft, Depth depth) {
  const VideoProps captured = draft.props.video;
  // A reference, so a change of layout here also reaches the draft that Adopt sees, while captured
  // keeps describing the source bytes.
  VideoProps& copied = draft.props.video;
  // Only the SDK core converts r210, so that is copied as it is first.
  if (depth == Depth::EightBit && captured.fourcc != kR210) copied = AsEightBit(captured);

  RETURN_IF_FAILED(CreateFrameBuffer(PictureBytes(copied), draft.frame));
  RETURN_IF_FAILED(
      copyContext_.ConvertBuffer(bytes, FramePicture(draft.frame.Get()).data(), captured, copied));
  return Adopt(draft, depth);
}

HRESULT FramePictures::Repeat(IMFrame_I& last, FrameDraft& draft) {
  const auto model = Query<IPublicFrame>(&last);
  RETURN_HR_IF_NULL(E_NOINTERFACE, model);
  RETURN_IF_FAILED(model->GetAVProps(&draft.props));

  // A progressive picture is copied whole, and so is a 10-bit one: the converter cannot scale it.
  const VideoProps& video = draft.props.video;
  if (FormatScanSign(video) == 0 || IsTenBit(video.fourcc)) return CopyPicture(last, draft);
  FramePtr repeat;
  RETURN_IF_FAILED(DoubleLaterField(*model, video, repeat));
  draft.frame = repeat.As<IMFrame_I>();
  return draft.frame ? S_OK : E_NOINTERFACE;
}

// Only the picture: the captions, lines and times of the lost frame's moment are not this one's.
HRESULT FramePictures::CopyPicture(IMFrame_I& last, FrameDraft& draft) {
  const std::span<const uint8_t> picture = FramePicture(&last);
  const int64_t size = PictureBytes(draft.props.video);
  RETURN_HR_IF(E_UNEXPECTED, std::ssize(picture) < size);
  RETURN_IF_FAILED(CreateFrameBuffer(size, draft.frame));
  std::ranges::copy(picture.first(static_cast<size_t>(size)),
                    FramePicture(draft.frame.Get()).data());
  return S_OK;
}

HRESULT FramePictures::DoubleLaterField(IPublicFrame& last, const VideoProps& video,
                                        FramePtr& repeat) {
  FramePtr field;
  RETURN_IF_FAILED(last.GetVideoBufferObject(FrameView::SecondField, nullptr, field.Put()));
  VideoProps target = video;
  // A field has half the rows of the target, so it is stretched to fill it: 540 rows become 1080.
  target.aspectMode = AspectMode::Stretch;
  return converter_.Convert(field.Get(), {.target = &target}, repeat);
}

}  // namespace zd::decklink::capture
