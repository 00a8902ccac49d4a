// The formats of the capture pins, and the client's choice of one.
#include "directshow/media_types/audio_type.h"
#include "directshow/media_types/video_type.h"
#include "directshow/media_types/video_type_builder.h"
#include "directshow/source/format_lists.h"
#include "directshow/source/live_ds.h"
#include "foundation/media_type.h"
#include "foundation/video_format.h"

#include <algorithm>

namespace zd {
namespace {

constexpr std::wstring_view kVideo = L"video";
constexpr std::wstring_view kAudio = L"audio";
constexpr AudioProps kAudioFallback{.channels = 2, .rate = 48000, .bits = 16};
constexpr int32_t kLowestOpeningRate = 3201;
constexpr int32_t kOpeningBits[] = {16, 20, 24, 32, -32};

// A selected format that names nothing leaves the device's own.
bool NamesVideoFormat(const VideoProps& props) {
  const int32_t index = FormatIndex(props.format);
  if (index == eMVF_Disabled) return false;
  return index >= 1 ||
         (props.width >= 1 && props.height != 0 && props.rowBytes != 0 && props.fourcc != 0);
}

bool NamesAudioFormat(const AudioProps& props) {
  return props.channels >= 1 && props.channels <= kMaxAudioChannels &&
         props.rate >= kLowestOpeningRate && std::ranges::count(kOpeningBits, props.bits) != 0;
}

HRESULT BuildPcmType(const AudioProps& props, MediaType& type) {
  return BuildAudioMediaType(type, props.rate > 0 ? props.rate : kAudioFallback.rate,
                             props.channels > 0 ? props.channels : kAudioFallback.channels,
                             props.bits != 0 ? props.bits : kAudioFallback.bits);
}

}  // namespace

std::vector<VideoProps> CCoZDLiveDS::FillVideoFormats(FormatListType list) {
  if (list != FormatListType::Input) return FillVideoFormatsDefault(list);
  const ComPtr<IPin> pin = CapturePin(kVideo);
  if (!pin) return {};
  std::vector<VideoProps> formats = ListVideoFormats(pin.Get());

  VideoProps connected;
  const MediaType type = ConnectionType(pin.Get());
  if (type.majortype != GUID_NULL && SUCCEEDED(MediaTypeToVideoProps(type, connected))) {
    // Once frames flow, theirs is the input format.
    if (!delivering_) SetVideoPropsSlot(list, connected);
    if (std::ranges::find(formats, connected) == formats.end()) formats.push_back(connected);
  }
  return formats;
}

// Every list holds what the pin offers; the connection is the input's.
std::vector<AudioProps> CCoZDLiveDS::FillAudioFormats(FormatListType) {
  const ComPtr<IPin> pin = CapturePin(kAudio);
  if (!pin) return {};
  std::vector<AudioProps> formats = ListAudioFormats(pin.Get());

  AudioProps connected;
  const MediaType type = ConnectionType(pin.Get());
  if (type.majortype != GUID_NULL && SUCCEEDED(MediaTypeToWaveFormat(type, connected))) {
    // Once frames flow, theirs is the input format: their sound joins every audio input.
    if (!delivering_) SetAudioPropsSlot(FormatListType::Input, connected);
    if (std::ranges::find(formats, connected) == formats.end()) formats.push_back(connected);
  }
  return formats;
}

bool CCoZDLiveDS::IsVideoFormatAccepted(FormatListType list, const VideoProps& props) {
  return zd::IsVideoFormatAccepted(list, &props);
}

bool CCoZDLiveDS::IsAudioFormatAccepted(FormatListType list, const AudioProps& props) {
  return zd::IsAudioFormatAccepted(list, &props);
}

bool CCoZDLiveDS::ApplyVideoFormat(FormatListType list, const VideoProps& props) {
  if (list != FormatListType::Input) return true;
  HRESULT applied = S_OK;
  {
    // Stop, change and start are one step for every other thread.
    std::scoped_lock lock(ObjectLock());
    const ObjectState was = State();
    if (was > ObjectState::Stopped) StopGraph();
    if (was == ObjectState::Closed) SelectDeviceByName();

    MediaType type;
    applied = VideoPropsToMediaType(props, type);
    if (SUCCEEDED(applied)) applied = chain_.ApplyFormat(kVideo, &type);
    PublishPins();
    if (was > ObjectState::Stopped) Start();
  }
  if (FAILED(applied)) return false;

  // What the device now delivers needs no conversion but that of its aspect.
  VideoProps conversion{};
  if (props.aspectX > 0 && props.aspectY > 0) {
    conversion.aspectX = props.aspectX;
    conversion.aspectY = props.aspectY;
  }
  SetVideoFormat(FormatListType::Conversion, &conversion);
  return true;
}

bool CCoZDLiveDS::ApplyAudioFormat(FormatListType list, const AudioProps& props) {
  if (list != FormatListType::Input) return true;
  std::scoped_lock lock(ObjectLock());
  if (State() <= ObjectState::Stopped) {
    // Opening fills the list from the pin, so the choice is kept apart for every later opening.
    requestedAudio_ = props;
    return true;
  }
  StopGraph();
  MediaType type;
  HRESULT applied = BuildPcmType(props, type);
  if (SUCCEEDED(applied)) applied = chain_.ApplyFormat(kAudio, &type);
  PublishPins();
  Start();
  if (FAILED(applied)) return false;
  requestedAudio_ = props;
  return true;
}

// The formats that the client chose are asked of the pins; a device that refuses keeps its own.
void CCoZDLiveDS::ApplyOpeningFormats() {
  RebuildVideoFormats(FormatListType::Input);
  const VideoProps video = GetVideoPropsSlot(FormatListType::Input);
  if (MediaType type; NamesVideoFormat(video) && SUCCEEDED(VideoPropsToMediaType(video, type))) {
    chain_.ApplyFormat(kVideo, &type);
  }

  RebuildAudioFormats(FormatListType::Input);
  const AudioProps audio = requestedAudio_.value_or(GetAudioPropsSlot(FormatListType::Input));
  if (MediaType type; NamesAudioFormat(audio) && SUCCEEDED(BuildPcmType(audio, type))) {
    chain_.ApplyFormat(kAudio, &type);
  }
  PublishPins();
}

}  // namespace zd
