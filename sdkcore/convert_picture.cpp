#include "sdkcore/convert_picture.h"

#include "foundation/video_props.h"
#include "media/video/kernels/row_converters.h"

namespace zd::core {
namespace {

template <class Byte>
imaging::BasicPlane<Byte> PlaneOf(const VideoProps& video, std::span<Byte> bytes) {
  const imaging::BasicPlane<Byte> stored = {
      bytes.data(), video.rowBytes ? video.rowBytes : RowBytes(video.fourcc, video.width)};
  return IsBottomUp(video) ? stored.UpsideDown(video.height) : stored;
}

}  // namespace

HRESULT ConvertPicture(const VideoProps& from, std::span<const uint8_t> source,
                       const VideoProps& to, std::span<uint8_t> target) {
  const RowConverter convert = from.fourcc == kR210 ? FindR210Converter(to.fourcc)
                                                    : FindPixelConverter(from.fourcc, to.fourcc);
  if (!convert) return E_NOTIMPL;
  switch (convert(PlaneOf(from, source), PlaneOf(to, target), {from.width, PropsRows(from)})) {
    case imaging::Status::Ok: return S_OK;
    case imaging::Status::NotSupported: return E_NOTIMPL;
    default: return E_INVALIDARG;
  }
}

}  // namespace zd::core
