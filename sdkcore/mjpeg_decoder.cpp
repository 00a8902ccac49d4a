#include "sdkcore/mjpeg_decoder.h"

#include "foundation/media_time.h"
#include "foundation/video_props.h"
#include "platform/com/bstr.h"
#include "platform/imaging/convert.h"
#include "sdkcore/jpeg_tables.h"
#include "sdkcore/new_frame.h"

namespace zd::core {
namespace {

constexpr Setting<bool> kConvertRange{kConvertJpegRangeKey, true};
constexpr UINT kLongestSide = 16384;

// The imaging component only gives RGB. This undoes its conversion, and so restores the samples as
// they were coded.
constexpr imaging::ColourMatrix kJpegMatrix = {
    .toYuv = {.y = {29, 150, 77, 128},
              .cb = {127, -84, -43, (imaging::kNeutralChroma << 9) + 256},
              .cr = {-21, -106, 127, (imaging::kNeutralChroma << 9) + 256}}};

VideoProps PropsFor(imaging::Size size, IZDPacket& packet) {
  M_STREAM_INFO stream;
  ThrowIfFailed(packet.GetStreamInfo(&stream));
  Bstr tag;
  *tag.Put() = stream.tag;

  const int64_t divisor = Gcd64(size.width, size.height);
  VideoProps props{.fourcc = kYUY2,
                   .width = size.width,
                   .height = size.height,
                   .rowBytes = RowBytes(kYUY2, size.width),
                   .scan = Scan::Progressive,
                   .aspectX = static_cast<int16_t>(size.width / divisor),
                   .aspectY = static_cast<int16_t>(size.height / divisor),
                   .rate = stream.frameRate};
  return Completed(props);
}

}  // namespace

HRESULT MjpegDecoder::DecodePacket(IZDPacket* packet, int64_t, int32_t, IUnknown** frame,
                                   BSTR) try {
  RETURN_HR_IF(E_POINTER, !packet || !frame);
  *frame = nullptr;
  PacketInfo info;
  RETURN_IF_FAILED(packet->GetInfo(&info));
  RETURN_HR_IF(E_INVALIDARG, !info.data || info.size < 1);

  std::scoped_lock lock(lock_);
  const std::span bytes(static_cast<const uint8_t*>(info.data), info.size);
  RETURN_HR_IF(WINCODEC_ERR_BADHEADER, !CompleteJpeg(bytes, jpeg_));
  ComPtr<IWICBitmapSource> picture;
  RETURN_IF_FAILED(OpenJpeg(picture));
  imaging::Size size;
  imaging::ConstPlane pixels;
  RETURN_IF_FAILED(ReadPixels(*picture, size, pixels));

  return NewFrame(CoreCall::CreateFrame, frame, [&] {
    FrameContent content{.props = {.video = PropsFor(size, *packet)}};
    ThrowIfFailed(packet->GetTimes(&content.times));
    content.picture = TheCore().pictures.Take(PictureBytes(content.props.video));
    imaging::Convert(
        pixels, imaging::Packing::Bgr, {content.picture.bytes.data(), content.props.video.rowBytes},
        imaging::Packing::Yuy2, size, Props().Get(kConvertRange) ? imaging::kBt601 : kJpegMatrix);
    return content;
  });
}
CATCH_RETURN()

HRESULT MjpegDecoder::OpenJpeg(ComPtr<IWICBitmapSource>& picture) {
  ComPtr<IWICStream> stream;
  RETURN_IF_FAILED(factory_->CreateStream(stream.Put()));
  RETURN_IF_FAILED(stream->InitializeFromMemory(jpeg_.data(), static_cast<DWORD>(jpeg_.size())));

  // By its class: the bytes are a device's, and must not pick some other decoder.
  ComPtr<IWICBitmapDecoder> decoder;
  RETURN_IF_FAILED(CoCreate(CLSID_WICJpegDecoder, decoder));
  RETURN_IF_FAILED(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand));
  ComPtr<IWICBitmapFrameDecode> decoded;
  RETURN_IF_FAILED(decoder->GetFrame(0, decoded.Put()));
  return WICConvertBitmapSource(GUID_WICPixelFormat24bppBGR, decoded.Get(), picture.Put());
}

// The last column of an odd width is left out, since pixels come in pairs.
HRESULT MjpegDecoder::ReadPixels(IWICBitmapSource& picture, imaging::Size& size,
                                 imaging::ConstPlane& pixels) {
  UINT width = 0, height = 0;
  RETURN_IF_FAILED(picture.GetSize(&width, &height));
  RETURN_HR_IF(WINCODEC_ERR_IMAGESIZEOUTOFRANGE,
               width < 2 || height < 1 || width > kLongestSide || height > kLongestSide);

  const auto step = static_cast<UINT>(RowBytes(kRGB24, static_cast<int32_t>(width)));
  RETURN_IF_FAILED(pixels_.Alloc(size_t{step} * height));
  RETURN_IF_FAILED(picture.CopyPixels(nullptr, step, step * height, pixels_.Data()));
  size = {static_cast<int>(width / 2 * 2), static_cast<int>(height)};
  pixels = {pixels_.Data(), step};
  return S_OK;
}

}  // namespace zd::core
