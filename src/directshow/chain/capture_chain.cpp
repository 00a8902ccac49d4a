#include "directshow/chain/capture_chain.h"

#include "directshow/chain/format_node.h"
#include "directshow/chain/hdv_types.h"
#include "directshow/media_types/audio_type.h"
#include "directshow/media_types/video_type_builder.h"
#include "directshow/sink/sink_filter.h"
#include "directshow/toolkit/connections.h"
#include "directshow/toolkit/crossbar.h"
#include "directshow/toolkit/device_names.h"
#include "foundation/activation_scope.h"
#include "foundation/text.h"
#include "framework/object_props.h"
#include "interfaces/core_objects.h"
#include "platform/com/scope_exit.h"
#include "proptree/path.h"

#include <bdaiface.h>
#include <vfwmsgs.h>

#include <algorithm>

namespace zd {
namespace {

constexpr CLSID kDvSplitter = MakeGuid("4EB31670-9FC6-11CF-AF6E-00AA00B67A42");
constexpr CLSID kDvDecoder = MakeGuid("B1B77C00-C3E4-11CF-AF79-00AA00B67A42");
constexpr CLSID kMpeg2Demultiplexer = MakeGuid("AFB6C280-2C41-11D3-8A60-0000F81E0E4A");
constexpr CLSID kMpeg2VideoDecoder = MakeGuid("212690FB-83E5-4526-8FD7-74478B7939CD");
constexpr CLSID kMpegAudioDecoder = MakeGuid("4A2286E0-7BEF-11CE-9BD9-0000E202599C");
constexpr CLSID kSystemMjpegDecoder = MakeGuid("301056D0-6DFF-11D2-9EEB-006008039E37");
constexpr CLSID kCardMjpegDecoder = MakeGuid("979520BE-4C52-4BA7-A534-B145EDCFDF21");

constexpr HRESULT kUnknownPin = VFW_E_NOT_IN_GRAPH;
constexpr HRESULT kNoPin = Win32Result(ERROR_FILE_NOT_FOUND);
constexpr HRESULT kNothingToConnect = Win32Result(ERROR_EMPTY);
constexpr HRESULT kNoOutput = static_cast<HRESULT>(0x80040248);

constexpr std::wstring_view kVideoPin = L"video";
constexpr std::wstring_view kFromVideo[] = {L"From Video", L"<From Video>"};
constexpr std::wstring_view kTapeSubunit = L"Microsoft AV/C Tape Subunit Device";
constexpr std::wstring_view kHdvTape = L"hdv-vcr";
constexpr wchar_t kSinkName[] = L"Tarvelle MSink";
constexpr wchar_t kLiveInput[] = L"live_input";
constexpr wchar_t kAcceptMjpg[] = L"accept.mjpg";

// These devices take only the first header form.
constexpr std::wstring_view kFirstFormOnly = L"VHScrCap";

// Leading characters of a crossbar's name that must be the device's.
constexpr size_t kCrossbarNameMatch = 8;

const std::vector<std::wstring_view> kSinkSettings = {L"disconnect-type",
                                                      L"audio.correct-time",
                                                      L"audio.max-duration",
                                                      L"video.correct-fps",
                                                      L"video.correct-time",
                                                      L"video.ignore-time",
                                                      L"bmd.locked_video",
                                                      L"deltacast.locked_video",
                                                      L"streamlabs.locked_video",
                                                      L"streamlabs.hw_time",
                                                      L"audio.delay",
                                                      L"graph.force_clock",
                                                      L"vanc.lines",
                                                      L"vanc.capture",
                                                      L"vanc.lines_cc",
                                                      L"vanc.capture_cc",
                                                      L"vanc.capture_anc",
                                                      L"bmd.10bit",
                                                      L"bmd.no_copy",
                                                      L"bmd.autodetect_format",
                                                      L"bmd.max_allocated_frames",
                                                      L"timecode_format",
                                                      L"bmd.hw_time",
                                                      L"drop_frame_tc",
                                                      L"timecode.drop_frame",
                                                      L"brightness",
                                                      L"contrast",
                                                      L"hue",
                                                      L"saturation_u",
                                                      L"saturation_v",
                                                      L"sharpness",
                                                      L"thread.priority",
                                                      L"capture_ts_file",
                                                      L"device.update_count",
                                                      L"ndi_on_program",
                                                      L"ndi_on_preview",
                                                      L"ndi_group",
                                                      L"ndi_bandwidth",
                                                      L"mjpg.zddecoder"};

void CopySinkSettings(const XMLNodeImpl& owner, IUnknown* sink) {
  for (const std::wstring_view key : kSinkSettings) {
    if (const auto value = owner.FindText(key)) {
      SetObjectProps(sink, std::wstring(key).c_str(), value->c_str());
    }
  }
}

bool IsMjpeg(const AM_MEDIA_TYPE& type) { return IsSameFourcc(type.subtype.Data1, kMJPG); }

// The pin that a search of the capture graph builder finds, if its types include the major type.
ComPtr<IPin> FindCapturePin(ICaptureGraphBuilder2& builder, IBaseFilter* device,
                            const GUID* category, REFGUID majorType) {
  ComPtr<IPin> pin;
  if (FAILED(builder.FindInterface(category, &majorType, device, IID_IPin, pin.PutVoid()))) {
    return nullptr;
  }
  return pin;
}

bool FirstTypeIs(IPin* pin, REFGUID majorType) {
  const MediaTypeList types = GetPinMediaTypes(pin);
  return !types.empty() && types.front().majortype == majorType;
}

bool OffersType(IPin* pin, REFGUID majorType) {
  return std::ranges::any_of(GetPinMediaTypes(pin),
                             [&](const MediaType& type) { return type.majortype == majorType; });
}

void Collect(IBaseFilter* filter, FilterList& filters) {
  for (const auto& found : CollectConnectedFilters(filter)) {
    if (std::ranges::find(filters, found) == filters.end()) filters.push_back(found);
  }
}

}  // namespace

const std::vector<std::wstring_view>& CIngrixChain::SinkSettings() { return kSinkSettings; }

CIngrixChain::CIngrixChain(XMLNodePtr owner) : owner_(std::move(owner)) {}

CIngrixChain::~CIngrixChain() { Close(true); }

CIngrixChain::PinRecord* CIngrixChain::FindRecord(std::wstring_view pinName) {
  const auto found = std::ranges::find(pins_, pinName, &PinRecord::pinName);
  return found == pins_.end() ? nullptr : &*found;
}

const CIngrixChain::PinRecord* CIngrixChain::FindRecord(std::wstring_view pinName) const {
  return const_cast<CIngrixChain*>(this)->FindRecord(pinName);
}

IBaseFilter* CIngrixChain::FindFilterByName(std::wstring_view pinName) const {
  const PinRecord* record = FindRecord(pinName);
  return record && !record->filters.empty() ? record->filters.front().Get() : nullptr;
}

IPin* CIngrixChain::FindOutputPin(std::wstring_view pinName) const {
  const PinRecord* record = FindRecord(pinName);
  if (!record) return nullptr;
  if (record->output) return record->output.Get();
  const PinRecord* video = FindRecord(kVideoPin);
  return video ? video->deviceAudio.Get() : nullptr;
}

// Configuration

HRESULT CIngrixChain::Configure(std::wstring_view path, const XMLNodeImpl* node) {
  RETURN_HR_IF(E_INVALIDARG, path.empty());
  if (!node) return FindRecord(path) ? RemovePin(path) : S_FALSE;

  const std::vector<std::wstring_view> parts = SplitNodePath(path);
  RETURN_HR_IF(E_INVALIDARG, parts.empty());
  const std::wstring pinName(parts.front());
  const bool selectsDevice = parts.size() == 1;
  const PinRecord* record = FindRecord(pinName);
  if (selectsDevice && record && node->Get(L"name", L"") == record->name) return S_FALSE;

  const bool hadSink = sink_ != nullptr;
  if (hadSink) RETURN_IF_FAILED(DisconnectSink());

  HRESULT result = S_OK;
  if (selectsDevice) {
    if (record) RETURN_IF_FAILED(RemovePin(pinName));
    RETURN_IF_FAILED(result =
                         CreateGraph(pinName, node->Get(L"moniker", L""), node->Get(L"name", L"")));
  } else {
    RETURN_HR_IF_NULL(kUnknownPin, record);
    if (EqualsNoCase(parts[1], L"format")) result = ApplyFormatNode(*record, *node);
    if (EqualsNoCase(parts[1], L"line-in")) result = SelectLineIn(*record, *node);
    if (EqualsNoCase(parts[1], L"tv-format")) result = SetTvFormat(*record, *node);
  }
  if (hadSink && !pins_.empty()) RETURN_IF_FAILED(CreateSink());
  return result;
}

HRESULT CIngrixChain::ApplyFormatNode(const PinRecord& record, const XMLNodeImpl& node) {
  MediaType type;
  if (record.majorType == MEDIATYPE_Video) {
    VideoProps props;
    ReadVideoProps(node, props);
    RETURN_IF_FAILED(VideoPropsToMediaType(props, type));
  } else if (record.majorType == MEDIATYPE_Audio) {
    AudioProps props{.channels = 2, .rate = 48000, .bits = 16};
    ReadAudioProps(node, props);
    RETURN_IF_FAILED(BuildAudioMediaType(type, props.rate, props.channels, props.bits));
  } else {
    return kNoOutput;
  }
  return SetPinFormat(record, type);
}

HRESULT CIngrixChain::SelectLineIn(const PinRecord& record, const XMLNodeImpl& node) {
  const auto physicalType = static_cast<LONG>(node.Get(L"phys-type", 0));
  const auto index = node.Find<int32_t>(L"index");
  const HRESULT routed = RouteCrossbarInput(FindFilterByName(record.pinName), physicalType,
                                            index ? std::optional<LONG>(*index) : std::nullopt);
  return SUCCEEDED(routed) ? S_OK : S_FALSE;
}

HRESULT CIngrixChain::SetTvFormat(const PinRecord& record, const XMLNodeImpl& node) {
  const auto format = static_cast<long>(node.Get(L"format-id", 0));
  for (const auto& filter : record.filters) {
    if (const auto decoder = filter.As<IAMAnalogVideoDecoder>(IID_IAMAnalogVideoDecoder))
      return decoder->put_TVFormat(format);
  }
  return S_FALSE;
}

// Pins

HRESULT CIngrixChain::CreateGraph(std::wstring_view pinName, std::wstring_view moniker,
                                  std::wstring_view name) {
  RETURN_HR_IF(E_INVALIDARG, pinName.empty());
  if (!graph_) RETURN_IF_FAILED(CoCreate(CLSID_FilterGraph, graph_, CLSCTX_INPROC_SERVER));

  PinRecord record{.pinName = std::wstring(pinName),
                   .name = std::wstring(name),
                   .moniker = std::wstring(moniker)};
  const bool isVideo = EqualsNoCase(pinName, kVideoPin);
  record.majorType = isVideo ? MEDIATYPE_Video : MEDIATYPE_Audio;
  if (!isVideo &&
      std::ranges::any_of(kFromVideo, [&](auto from) { return EqualsNoCase(name, from); })) {
    // The sink takes the video device's own sound.
    pins_.push_back(std::move(record));
    return S_OK;
  }
  RETURN_HR_IF(S_FALSE, moniker.empty());

  const Outputs outputs =
      isVideo ? Outputs{&record.output, &record.deviceAudio} : Outputs{nullptr, &record.output};
  const HRESULT built = BuildPinChain(record.moniker, record.name, record.filters, outputs);
  if (FAILED(built)) {
    // A device that stayed in the graph would stay open.
    for (const auto& filter : record.filters) DisconnectAndRemove(filter.Get());
    return built;
  }
  pins_.push_back(std::move(record));
  return S_OK;
}

HRESULT CIngrixChain::RemovePin(std::wstring_view pinName) {
  const auto found = std::ranges::find(pins_, pinName, &PinRecord::pinName);
  RETURN_HR_IF(kNoPin, found == pins_.end());
  // The graph keeps the clock that it runs on, and with it the device that gave it.
  const bool hadClock = ReleaseClockOf(found->filters);
  for (const auto& filter : found->filters) RETURN_IF_FAILED(DisconnectAndRemove(filter.Get()));
  pins_.erase(found);
  if (hadClock) graph_.As<IFilterGraph>()->SetDefaultSyncSource();
  return S_OK;
}

bool CIngrixChain::ReleaseClockOf(const FilterList& filters) {
  const auto control = graph_.As<IMediaFilter>();
  ComPtr<IReferenceClock> clock;
  if (!control || FAILED(control->GetSyncSource(clock.Put())) || !clock) return false;
  const auto gives = [&](const ComPtr<IBaseFilter>& filter) {
    return filter.As<IUnknown>() == clock.As<IUnknown>();
  };
  if (std::ranges::none_of(filters, gives)) return false;
  return SUCCEEDED(control->SetSyncSource(nullptr));
}

HRESULT CIngrixChain::BuildPinChain(const std::wstring& moniker, const std::wstring& name,
                                    FilterList& filters, Outputs outputs) {
  ComPtr<IMoniker> found;
  RETURN_IF_FAILED(MonikerFromDisplayName(moniker, found));
  const std::wstring friendlyName = GetFriendlyName(found.Get()).value_or(L"");

  ComPtr<IBaseFilter> device;
  const bool isTape =
      EqualsNoCase(friendlyName, kTapeSubunit) || moniker.find(kHdvTape) != std::wstring::npos;
  if (!isTape || BuildHdvChain(moniker, name, device, outputs) != S_OK) {
    ComPtr<IPin> interleaved;
    RETURN_IF_FAILED(BuildCaptureOutputs(moniker, device, interleaved, outputs));
    filters.push_back(device);
    if (!interleaved && outputs.video && *outputs.video && IsDvStream(outputs.video->Get())) {
      interleaved = std::exchange(*outputs.video, nullptr);
    }
    if (interleaved) RETURN_IF_FAILED(BuildDvChain(interleaved.Get(), filters, outputs));
  }

  // Crossbars, tuners and decoders: whatever is joined to the device goes when the pin goes.
  filters.clear();
  filters.push_back(device);
  Collect(device.Get(), filters);
  const bool hasOutput = (outputs.video && *outputs.video) || (outputs.audio && *outputs.audio);
  return hasOutput ? S_OK : kNoOutput;
}

HRESULT CIngrixChain::AddDeviceFilter(const std::wstring& moniker, const std::wstring& name,
                                      ComPtr<IBaseFilter>& device) {
  std::wstring filterName = name;
  if (filterName.empty()) GetDeviceDescription(moniker, filterName);
  RETURN_IF_FAILED(GetFilter(moniker, device));
  HRESULT added = graph_->AddFilter(device.Get(), filterName.c_str());
  if (added == VFW_E_DUPLICATE_NAME)
    added = graph_->AddFilter(device.Get(), (filterName + L" (1)").c_str());
  return added;
}

HRESULT CIngrixChain::BuildHdvChain(const std::wstring& moniker, const std::wstring& name,
                                    ComPtr<IBaseFilter>& device, Outputs outputs) {
  ComPtr<IBaseFilter> demultiplexer;
  RETURN_IF_FAILED(AddDeviceFilter(moniker, name, device));
  auto undo = OnScopeExit([&] {
    DisconnectAndRemove(demultiplexer.Get());
    DisconnectAndRemove(device.Get());
    device = nullptr;
  });
  RETURN_IF_FAILED(
      CreateFilterByClsid(*graph_, kMpeg2Demultiplexer, L"MS HDV Source", demultiplexer));
  RETURN_IF_FAILED(ConnectFilters(device.Get(), demultiplexer.Get()));

  const auto demux = demultiplexer.As<IMpeg2Demultiplexer>();
  RETURN_HR_IF_NULL(E_NOINTERFACE, demux);
  const auto addStream = [&](const wchar_t* pinName, MediaType type, ULONG stream,
                             ComPtr<IPin>& pin) {
    std::wstring text = pinName;
    RETURN_IF_FAILED(demux->CreateOutputPin(&type, text.data(), pin.Put()));
    const auto map = pin.As<IMPEG2PIDMap>(IID_IMPEG2PIDMap);
    RETURN_HR_IF_NULL(E_NOINTERFACE, map);
    return map->MapPID(1, &stream, MEDIA_ELEMENTARY_STREAM);
  };
  ComPtr<IPin> video, audio;
  if (outputs.video)
    RETURN_IF_FAILED(addStream(L"Video", BuildHdvVideoType(), kHdvVideoStream, video));
  if (outputs.audio)
    RETURN_IF_FAILED(addStream(L"Audio", BuildHdvAudioType(), kHdvAudioStream, audio));
  undo.Dismiss();

  if (outputs.video) {
    RETURN_IF_FAILED(AddDecoder(video.Get(), kMpeg2VideoDecoder, L"MS MPEG-2 Decoder",
                                MEDIATYPE_Video, *outputs.video));
  }
  if (outputs.audio) {
    RETURN_IF_FAILED(AddDecoder(audio.Get(), kMpegAudioDecoder, L"MPEG-1 Audio Decoder",
                                MEDIATYPE_Audio, *outputs.audio));
  }
  return S_OK;
}

HRESULT CIngrixChain::AddDecoder(IPin* coded, REFCLSID classId, const wchar_t* name,
                                 REFGUID majorType, ComPtr<IPin>& output) {
  ComPtr<IBaseFilter> decoder;
  RETURN_IF_FAILED(CreateFilterByClsid(*graph_, classId, name, decoder));
  RETURN_IF_FAILED(ConnectPinToFilter(coded, decoder.Get()));
  output = FindFreeOutput(decoder.Get(), majorType);
  return output ? S_OK : E_UNEXPECTED;
}

HRESULT CIngrixChain::BuildCaptureOutputs(const std::wstring& moniker, ComPtr<IBaseFilter>& device,
                                          ComPtr<IPin>& interleaved, Outputs outputs) {
  std::wstring name;
  GetDeviceDescription(moniker, name);
  RETURN_IF_FAILED(AddDeviceFilter(moniker, name, device));
  ComPtr<ICaptureGraphBuilder2> builder;
  const HRESULT made = CreateCaptureGraphBuilder(graph_.Get(), builder);
  if (FAILED(made)) {
    DisconnectAndRemove(device.Get());
    return made;
  }

  interleaved =
      FindCapturePin(*builder, device.Get(), &PIN_CATEGORY_CAPTURE, MEDIATYPE_Interleaved);
  if (interleaved && !OffersType(interleaved.Get(), MEDIATYPE_Interleaved)) interleaved = nullptr;
  if (!interleaved) interleaved = FindFreeOutput(device.Get(), MEDIATYPE_Interleaved);

  if (outputs.video) {
    auto& video = *outputs.video;
    video = FindCapturePin(*builder, device.Get(), &PIN_CATEGORY_CAPTURE, MEDIATYPE_Video);
    if (video && !FirstTypeIs(video.Get(), MEDIATYPE_Video)) video = nullptr;
    if (!video) video = FindCapturePin(*builder, device.Get(), nullptr, MEDIATYPE_Video);
    if (!video) video = FindFreeOutput(device.Get(), MEDIATYPE_Video);
  }
  if (outputs.audio) {
    auto& audio = *outputs.audio;
    audio = FindCapturePin(*builder, device.Get(), &PIN_CATEGORY_CAPTURE, MEDIATYPE_Audio);
    if (audio && !FirstTypeIs(audio.Get(), MEDIATYPE_Audio)) audio = nullptr;
    if (!audio) audio = FindFreeOutput(device.Get(), MEDIATYPE_Audio);
  }

  const bool fedFromOutside = !FindPins(device.Get(), kConnectedInputs).empty();
  if (!fedFromOutside && !FindPins(device.Get(), kFreeInputs).empty()) {
    AddCrossbar(device.Get(), name);
  }
  return S_OK;
}

void CIngrixChain::AddCrossbar(IBaseFilter* device, const std::wstring& deviceName) {
  std::vector<DeviceEntry> crossbars;
  if (FAILED(GetAllFilters(AM_KSCATEGORY_CROSSBAR, crossbars))) return;
  for (const DeviceEntry& entry : crossbars) {
    const size_t count = std::min({kCrossbarNameMatch, entry.name.size(), deviceName.size()});
    if (count == 0 || entry.name.compare(0, count, deviceName, 0, count) != 0) continue;
    ComPtr<IBaseFilter> crossbar;
    if (FAILED(GetFilter(entry.moniker, crossbar)) ||
        FAILED(AddFilterUnique(*graph_, entry.name, crossbar.Get()))) {
      continue;
    }
    if (SUCCEEDED(ConnectFilters(crossbar.Get(), device))) return;
    DisconnectAndRemove(crossbar.Get());
  }
}

// Only a DV stream joins a DV splitter. Where the system has no splitter, no device is one.
bool CIngrixChain::IsDvStream(IPin* video) {
  ComPtr<IBaseFilter> probe;
  if (FAILED(CreateFilterByClsid(*graph_, kDvSplitter, L"DV Splitter", probe))) return false;
  const bool joined = ConnectPinToFilter(video, probe.Get()) == S_OK;
  DisconnectAndRemove(probe.Get());
  return joined;
}

HRESULT CIngrixChain::BuildDvChain(IPin* interleaved, FilterList& filters, Outputs outputs) {
  ComPtr<IBaseFilter> splitter;
  RETURN_IF_FAILED(CreateFilterByClsid(*graph_, kDvSplitter, L"DV Splitter", splitter));
  filters.push_back(splitter);
  RETURN_IF_FAILED(Definite(ConnectPinToFilter(interleaved, splitter.Get())));
  ComPtr<IPin> sound = FindFreeOutput(splitter.Get(), MEDIATYPE_Audio);
  RETURN_HR_IF_NULL(E_UNEXPECTED, sound);

  ComPtr<IBaseFilter> pictureSource = splitter;
  if (outputs.video) {
    ComPtr<IBaseFilter> decoder;
    RETURN_IF_FAILED(CreateFilterByClsid(*graph_, kDvDecoder, L"DV Decoder", decoder));
    filters.push_back(decoder);
    RETURN_IF_FAILED(Definite(ConnectFilters(splitter.Get(), decoder.Get())));
    pictureSource = decoder;
  }
  if (outputs.audio) *outputs.audio = sound;
  if (outputs.video) {
    *outputs.video = FindFreeOutput(pictureSource.Get(), MEDIATYPE_Video);
    RETURN_HR_IF_NULL(E_UNEXPECTED, *outputs.video);
  }
  return S_OK;
}

// The sink

HRESULT CIngrixChain::CreateSink() {
  ComPtr<IPin> video;
  PinList audios;
  const PinRecord* videoRecord = FindRecord(kVideoPin);
  if (videoRecord) video = videoRecord->output;
  for (const PinRecord& record : pins_) {
    if (record.majorType != MEDIATYPE_Audio) continue;
    IPin* audio = record.output ? record.output.Get()
                                : (videoRecord ? videoRecord->deviceAudio.Get() : nullptr);
    if (audio) audios.push_back(audio);
  }
  RETURN_HR_IF(kNothingToConnect, !video && audios.empty());

  ComPtr<IBaseFilter> sink;
  RETURN_IF_FAILED(CCoMSink::Create(sink.Put()));
  RETURN_IF_FAILED(ConfigureSink(sink.Get(), video.Get(), audios));
  // The sink connected with twice the audio span; now it works with the owner's.
  CopySinkSettings(*owner_, sink_.Get());
  return S_OK;
}

HRESULT CIngrixChain::ConfigureSink(IBaseFilter* sink, IPin* video, const PinList& audios) {
  RETURN_HR_IF(E_UNEXPECTED, !owner_ || sink_);
  ActivationScope manifest;
  manifest.ActivateModuleManifest();
  sink_ = Query<IMSinkDS>(sink);
  if (!sink_) RETURN_IF_FAILED(CoCreate(CLSID_MSink, sink_, CLSCTX_ALL));
  const auto filter = sink_.As<IBaseFilter>();
  RETURN_HR_IF_NULL(E_NOINTERFACE, filter);

  CopySinkSettings(*owner_, sink_.Get());
  SetObjectProps(sink_.Get(), kLiveInput, L"true");
  sink_->SetReceiver(nullptr, nullptr, FALSE);
  const std::wstring span = std::to_wstring(2 * owner_->Get(kAudioMaxDuration));
  SetObjectProps(sink_.Get(), std::wstring(kAudioMaxDuration.key).c_str(), span.c_str());

  if (graph_->AddFilter(filter.Get(), kSinkName) == VFW_S_DUPLICATE_NAME) {
    // Another sink has that name: this one stays out, and so every connection to it fails.
    graph_->RemoveFilter(filter.Get());
  }
  if (video) RETURN_IF_FAILED(ConnectVideoToSink(video, filter.Get()));
  for (const auto& audio : audios) {
    RETURN_IF_FAILED(Definite(ConnectPinToFilter(audio.Get(), filter.Get())));
  }
  return S_OK;
}

bool CIngrixChain::HasCoreMjpegDecoder() {
  ComPtr<IMjpegDecoder> decoder;
  return SUCCEEDED(CoCreate(CLSID_MjpegDecoder, decoder, CLSCTX_ALL));
}

HRESULT CIngrixChain::ConnectVideoToSink(IPin* video, IBaseFilter* sink) {
  const MediaType current = GetStreamFormat(video);
  const bool mjpeg = IsMjpeg(current);
  const bool coreDecoder = owner_->Get(kUseCoreMjpegDecoder) && HasCoreMjpegDecoder();
  if (coreDecoder) SetObjectProps(sink, kAcceptMjpg, L"true");
  if ((!mjpeg || coreDecoder) && SUCCEEDED(ConnectPinToFilter(video, sink))) return S_OK;

  decoder_ = nullptr;
  const auto tryDecoder = [&](REFCLSID classId, const wchar_t* name) {
    ComPtr<IBaseFilter> decoder;
    if (FAILED(CreateFilterByClsid(*graph_, classId, name, decoder))) return;
    if (SUCCEEDED(ConnectPinToFilter(video, decoder.Get())) &&
        SUCCEEDED(ConnectFilters(decoder.Get(), sink))) {
      decoder_ = decoder;
      return;
    }
    DisconnectAndRemove(decoder.Get());
  };
  if (owner_->Get(kUseCardMjpegDecoder)) tryDecoder(kCardMjpegDecoder, L"BMD MJPEG Decoder");
  if (!decoder_) tryDecoder(kSystemMjpegDecoder, L"MS MJPEG Decoder");
  if (!decoder_) {
    RETURN_IF_FAILED(ConnectPinToFilterIndirect(video, sink));
    // Whatever the graph put in between is taken down with the sink.
    const auto between = PeerFilter(video);
    if (between && between.Get() != sink) decoder_ = between;
  }
  return S_OK;
}

HRESULT CIngrixChain::DisconnectSink() {
  RETURN_HR_IF_NULL(S_FALSE, sink_);
  const auto filter = sink_.As<IBaseFilter>();
  RETURN_HR_IF_NULL(E_NOINTERFACE, filter);
  RETURN_IF_FAILED(DisconnectAndRemove(filter.Get()));
  RETURN_IF_FAILED(DisconnectAndRemove(decoder_.Get()));
  sink_ = nullptr;
  decoder_ = nullptr;
  return S_OK;
}

// Formats

HRESULT CIngrixChain::ApplyFormat(std::wstring_view pinName, const AM_MEDIA_TYPE* type) {
  const PinRecord* record = pinName.empty() ? nullptr : FindRecord(pinName);
  RETURN_HR_IF_NULL(E_INVALIDARG, record);
  RETURN_HR_IF_NULL(E_POINTER, type);
  const bool hadSink = sink_ != nullptr;
  if (hadSink) RETURN_IF_FAILED(DisconnectSink());
  const HRESULT applied = SetPinFormat(*record, *type);
  if (hadSink) RETURN_IF_FAILED(CreateSink());
  return applied;
}

HRESULT CIngrixChain::SetPinFormat(const PinRecord& record, const AM_MEDIA_TYPE& type) {
  ComPtr<IAMStreamConfig> config = record.output.As<IAMStreamConfig>();
  if (!config && type.majortype == MEDIATYPE_Audio) {
    config = Query<IAMStreamConfig>(FindOutputPin(L"audio"));
  }
  RETURN_HR_IF_NULL(E_NOINTERFACE, config);

  const bool cardMjpeg = IsMjpeg(type) && owner_->Get(kUseCardMjpegDecoder);
  const bool firstFormOnly = type.formattype == FORMAT_VideoInfo2 &&
                             (EqualsNoCase(record.name, kFirstFormOnly) || cardMjpeg);
  if (!firstFormOnly) {
    const HRESULT result = config->SetFormat(const_cast<AM_MEDIA_TYPE*>(&type));
    RETURN_HR_IF(S_OK, SUCCEEDED(result));
    const bool tryOtherForm =
        result == kNothingToConnect || (type.majortype == MEDIATYPE_Video && !cardMjpeg);
    RETURN_HR_IF(result, !tryOtherForm);
  }
  MediaType other;
  RETURN_IF_FAILED(BuildMediaTypeForFourCC(other, type, {.formatType = FORMAT_VideoInfo}));
  // A device that takes neither form refuses the format.
  return Definite(config->SetFormat(&other));
}

// Running

HRESULT CIngrixChain::Run(GraphEventReceiver* owner) {
  {
    const BusyGuard::Scope closing(graphThread_.CloseGuard());
    if (closing) graphThread_.Detach(INFINITE);
  }
  const HRESULT attached = graphThread_.Attach(owner, graph_.Get());
  if (FAILED(attached)) {
    Close(true);
    return attached;
  }
  if (owner_->Get(kRegisterGraph)) runningObject_.RegisterGraphInRot(graph_.Get());
  return attached;
}

HRESULT CIngrixChain::RunGraph(DWORD milliseconds) {
  MediaControl& control = graphThread_.Control();
  const BusyGuard::Scope busy(control.Guard());
  RETURN_HR_IF(E_FAIL, !busy);
  return control.SetState(State_Running, milliseconds, Pumping::On);
}

bool CIngrixChain::IsRunning() {
  OAFilterState state = State_Stopped;
  const HRESULT result = graphThread_.Control().GetState(state, 0);
  return (result == S_OK || result == VFW_S_CANT_CUE) && state != State_Stopped;
}

void CIngrixChain::Close(bool removeFilters) {
  if (const auto control = graph_.As<IMediaControl>()) control->Stop();
  {
    const BusyGuard::Scope closing(graphThread_.CloseGuard());
    if (closing) graphThread_.Detach(500);
  }
  runningObject_.RevokeGraphFromRot();
  sink_ = nullptr;
  decoder_ = nullptr;
  pins_.clear();
  if (!removeFilters || !graph_) return;
  for (const auto& filter : FiltersOf(graph_.Get())) DisconnectAndRemove(filter.Get());
  graph_ = nullptr;
}

}  // namespace zd
