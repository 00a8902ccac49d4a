#include "simulators/directshow/control/device_profile.h"

#include "directshow/media_types/audio_type.h"
#include "directshow/media_types/video_type_builder.h"

namespace zd::sim::dshow {

MediaType VideoType(const ImageFormat& image, int64_t frameTime) {
  MediaType type;
  ThrowIfFailed(BuildVideoMediaType(type, image, FORMAT_VideoInfo));
  ThrowIfFailed(SetAvgTimePerFrame(type, frameTime));
  return type;
}

MediaType AudioType(int32_t rate, int32_t channels, int32_t bits) {
  MediaType type;
  ThrowIfFailed(BuildAudioMediaType(type, rate, channels, bits));
  return type;
}

DeviceProfile Camera(std::wstring name) {
  return Camera(std::move(name), MediaTypeList{VideoType({kYUY2, 640, 480})});
}

DeviceProfile Microphone(std::wstring name) {
  return Microphone(std::move(name), MediaTypeList{AudioType()});
}

DeviceProfile Camera(std::wstring name, MediaTypeList formats) {
  return {.name = std::move(name), .pins = {std::move(formats)}};
}

DeviceProfile Microphone(std::wstring name, MediaTypeList formats) {
  return {.name = std::move(name),
          .category = CLSID_AudioInputDeviceCategory,
          .pins = {std::move(formats)}};
}

DeviceProfile DvCamcorder(std::wstring name) {
  MediaType interleaved(MEDIATYPE_Interleaved, SubtypeFromFourCC(kDvVideo));
  interleaved.SetFormat(FORMAT_DvInfo, DVINFO{});
  return {.name = name,
          .path = L"avc#" + name + L"&camcorder&dv",
          .pins = {{VideoType({kDvVideo, 720, 576})}, {interleaved}}};
}

DeviceProfile HdvCamcorder(std::wstring name) {
  return {.name = name,
          .path = L"avc#" + name + L"&hdv-vcr",
          .pins = {{MediaType(MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_TRANSPORT)}}};
}

}  // namespace zd::sim::dshow
