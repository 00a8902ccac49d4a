/*
 * Builds and runs a DirectShow graph that leads capture devices into one sink. Each selected
 * device becomes a record in pins_ with its filters and output pins, and CreateSink connects the
 * outputs of all records to a new sink, through an MJPEG decoder where needed. Changes to devices
 * or formats go through Configure or ApplyFormat, which take an existing sink down first and build
 * it again afterwards. Run attaches the graph to its thread and RunGraph starts it; Close stops it
 * and drops the sink and the records.
 */
#include "directshow/chain/capture_chain.h"

#include "directshow/chain/device_chain.h"
#include "directshow/chain/format_node.h"
#include "directshow/media_types/audio_type.h"
#include "directshow/media_types/video_type_builder.h"
#include "directshow/sink/sink_filter.h"
#include "directshow/toolkit/connections.h"
#include "directshow/toolkit/crossbar.h"
#include "foundation/activation_scope.h"
#include "foundation/text.h"
#include "framework/object_props.h"
#include "interfaces/core_objects.h"
#include "proptree/path.h"

#include <vfwmsgs.h>

#include <algorithm>

namespace zd {
namespace {

constexpr CLSID kSystemMjpegDecoder = MakeGuid("301056D0-6DFF-11D2-9EEB-006008039E37");
constexpr CLSID kCardMjpegDecoder = MakeGuid("979520BE-4C52-4BA7-A534-B145EDCFDF21");

constexpr HRESULT kUnknownPin = VFW_E_NOT_IN_GRAPH;
constexpr HRESULT kNoPin = Win32Result(ERROR_FILE_NOT_FOUND);
// CreateSink answers with this when no record has an output, and SetPinFormat also compares a
// device's refusal with it.
constexpr HRESULT kNothingToConnect = Win32Result(ERROR_EMPTY);

constexpr std::wstring_view kVideoPin = L"video";
// Chosen as the audio device, either name stands for the sound that the video device delivers
// itself.
constexpr std::wstring_view kFromVideo[] = {L"From Video", L"<From Video>"};
constexpr wchar_t kSinkName[] = L"Tarvelle MSink";
constexpr wchar_t kLiveInput[] = L"live_input";
constexpr wchar_t kAcceptMjpg[] = L"accept.mjpg";

// These devices take only the first header form.
constexpr std::wstring_view kFirstFormOnly = L"VHScrCap";

// CopySettingsToSink passes on just these keys of the owner, so a new setting has to be listed
// here to reach the sink that way.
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

bool IsMjpeg(const AM_MEDIA_TYPE& type) { return IsSameFourcc(type.subtype.Data1, kMJPG); }

}  // namespace

const std::vector<std::wstring_view>& CIngrixChain::SinkSettings() { return kSinkSettings; }

void CIngrixChain::CopySettingsToSink() {
  if (!owner_ || !sink_) return;
  for (const std::wstring_view key : kSinkSettings) {
    // A key that the owner does not have is left out, and the sink keeps its own value for it.
    if (const auto value = owner_->FindText(key)) {
      SetObjectProps(sink_.Get(), std::wstring(key).c_str(), value->c_str());
    }
  }
}

CIngrixChain::CIngrixChain(XMLNodePtr owner) : owner_(std::move(owner)) {}

CIngrixChain::~CIngrixChain() { Close(true); }

CIngrixChain::PinRecord* CIngrixChain::FindRecord(std::wstring_view pinName) {
  const auto found = std::ranges::find(pins_, pinName, &PinRecord::pinName);
  return found == pins_.end() ? nullptr : &*found;
}

const CIngrixChain::PinRecord* CIngrixChain::FindRecord(std::wstring_view pinName) const {
  // The cast only lets both forms share one search, which changes nothing.
  return const_cast<CIngrixChain*>(this)->FindRecord(pinName);
}

IBaseFilter* CIngrixChain::FindFilterByName(std::wstring_view pinName) const {
  const PinRecord* record = FindRecord(pinName);
  return record && !record->filters.empty() ? record->filters.front().Get() : nullptr;
}

IPin* CIngrixChain::FindOutputPin(std::wstring_view pinName) const {
  const PinRecord* record = FindRecord(pinName);
  if (!record) return nullptr;
  // A record without an output of its own, such as the audio pin set to "From Video", answers with
  // the sound pin of the video device.
  if (record->output) return record->output.Get();
  const PinRecord* video = FindRecord(kVideoPin);
  return video ? video->deviceAudio.Get() : nullptr;
}

// Configuration

HRESULT CIngrixChain::Configure(std::wstring_view path, const XMLNodeImpl* node, HRESULT* refused) {
  RETURN_HR_IF(E_INVALIDARG, path.empty());
  // No node means that the pin is to go. S_FALSE tells that there was none.
  if (!node) return FindRecord(path) ? RemovePin(path) : S_FALSE;

  const std::vector<std::wstring_view> parts = SplitNodePath(path);
  RETURN_HR_IF(E_INVALIDARG, parts.empty());
  const std::wstring pinName(parts.front());
  // The first part of the path names the pin. Alone it selects a device; a second part, such as
  // "format", names a setting of the device already selected.
  const bool selectsDevice = parts.size() == 1;
  const PinRecord* record = FindRecord(pinName);
  // Choosing the same device again leaves the running connection alone.
  if (selectsDevice && HasDevice(pinName, *node)) return S_FALSE;

  // A caller that passes refused learns of a failed setting there and still gets S_OK, so one
  // refused setting need not end its work. Failures to open a device or to rebuild the sink do not
  // take this way.
  const auto settingAnswer = [&](HRESULT answer) {
    if (!refused || SUCCEEDED(answer)) return answer;
    *refused = answer;
    return S_OK;
  };
  // Nothing takes the setting, so the sink stays as it is.
  if (!selectsDevice && !record) return settingAnswer(kUnknownPin);

  const bool hadSink = sink_ != nullptr;
  // The device's pins have to be free before its filters or formats change. The sink is built anew
  // below.
  if (hadSink) RETURN_IF_FAILED(DisconnectSink());

  HRESULT result = S_OK;
  if (selectsDevice) {
    // This erases the entry that record points to, so record must not be used after it.
    if (record) RETURN_IF_FAILED(RemovePin(pinName));
    RETURN_IF_FAILED(result =
                         CreateGraph(pinName, node->Get(L"moniker", L""), node->Get(L"name", L"")));
  } else {
    // A setting with another name changes nothing and leaves the result at S_OK.
    if (EqualsNoCase(parts[1], L"format")) result = ApplyFormatNode(*record, *node);
    if (EqualsNoCase(parts[1], L"line-in")) result = SelectLineIn(*record, *node);
    if (EqualsNoCase(parts[1], L"tv-format")) result = SetTvFormat(*record, *node);
  }
  // With no pin left there is nothing to connect. A sink that cannot be rebuilt outweighs the
  // setting's own result.
  if (hadSink && !pins_.empty()) RETURN_IF_FAILED(CreateSink());
  return selectsDevice ? result : settingAnswer(result);
}

bool CIngrixChain::HasDevice(std::wstring_view pinName, const XMLNodeImpl& node) const {
  const PinRecord* record = FindRecord(pinName);
  // The name alone decides, so a node with the same name but another moniker counts as the same
  // device.
  return record && node.Get(L"name", L"") == record->name;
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
  // A device that takes none of the configured format keeps its own and still opens; only a
  // client's choice through the format lists hears of the refusal.
  return SetPinFormat(record, type, Refusal::Passed);
}

HRESULT CIngrixChain::SelectLineIn(const PinRecord& record, const XMLNodeImpl& node) {
  const auto physicalType = static_cast<LONG>(node.Get(L"phys-type", 0));
  const auto index = node.Find<int32_t>(L"index");
  const HRESULT routed = RouteCrossbarInput(FindFilterByName(record.pinName), physicalType,
                                            index ? std::optional<LONG>(*index) : std::nullopt);
  // A device whose input cannot be routed stays usable, so the failure becomes S_FALSE, which is
  // still a success code.
  return SUCCEEDED(routed) ? S_OK : S_FALSE;
}

HRESULT CIngrixChain::SetTvFormat(const PinRecord& record, const XMLNodeImpl& node) {
  const auto format = static_cast<long>(node.Get(L"format-id", 0));
  // The first filter of the chain that offers the analog decoder interface gets the format, and
  // its answer is final. S_FALSE means that no filter has one.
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
  // The first device creates the graph, and later pins share it.
  if (!graph_) RETURN_IF_FAILED(CoCreate(CLSID_FilterGraph, graph_, CLSCTX_INPROC_SERVER));

  PinRecord record{.pinName = std::wstring(pinName),
                   .name = std::wstring(name),
                   .moniker = std::wstring(moniker)};
  const bool isVideo = EqualsNoCase(pinName, kVideoPin);
  record.majorType = isVideo ? MEDIATYPE_Video : MEDIATYPE_Audio;
  // Such a record has neither filters nor an output. It stays in pins_ so that CreateSink knows to
  // connect the video device's sound.
  if (!isVideo &&
      std::ranges::any_of(kFromVideo, [&](auto from) { return EqualsNoCase(name, from); })) {
    // The sink takes the video device's own sound.
    pins_.push_back(std::move(record));
    return S_OK;
  }
  // Without a moniker no device is opened and no record is added, yet the call succeeds.
  RETURN_HR_IF(S_FALSE, moniker.empty());

  // The first place takes the picture and the second the sound. An audio device's sound is
  // therefore its main output, while a video device's is kept apart in deviceAudio.
  const ChainOutputs outputs = isVideo ? ChainOutputs{&record.output, &record.deviceAudio}
                                       : ChainOutputs{nullptr, &record.output};
  const HRESULT built =
      DeviceChainBuilder(*graph_).Build(record.moniker, record.name, record.filters, outputs);
  if (FAILED(built)) {
    // A device that stayed in the graph would stay open.
    for (const auto& filter : record.filters) DisconnectAndRemove(filter.Get());
    return built;
  }
  // The record is added only once its chain stands, so a failed build leaves pins_ unchanged.
  pins_.push_back(std::move(record));
  return S_OK;
}

HRESULT CIngrixChain::RemovePin(std::wstring_view pinName) {
  const auto found = std::ranges::find(pins_, pinName, &PinRecord::pinName);
  RETURN_HR_IF(kNoPin, found == pins_.end());
  // The graph keeps the clock that it runs on, and with it the device that gave it.
  const bool hadClock = ReleaseClockOf(found->filters);
  // If a filter cannot be removed, the record stays in pins_ and still refers to its filters.
  for (const auto& filter : found->filters) RETURN_IF_FAILED(DisconnectAndRemove(filter.Get()));
  pins_.erase(found);
  // The graph chooses a new clock once the old device is out, so it cannot pick that device again.
  if (hadClock) graph_.As<IFilterGraph>()->SetDefaultSyncSource();
  return S_OK;
}

bool CIngrixChain::ReleaseClockOf(const FilterList& filters) {
  const auto control = graph_.As<IMediaFilter>();
  ComPtr<IReferenceClock> clock;
  if (!control || FAILED(control->GetSyncSource(clock.Put())) || !clock) return false;
  const auto gives = [&](const ComPtr<IBaseFilter>& filter) {
    // COM promises one IUnknown pointer per object, so comparing these shows whether a filter is
    // itself the clock, whichever interfaces the two pointers had.
    return filter.As<IUnknown>() == clock.As<IUnknown>();
  };
  if (std::ranges::none_of(filters, gives)) return false;
  return SUCCEEDED(control->SetSyncSource(nullptr));
}

// The sink

HRESULT CIngrixChain::CreateSink() {
  ComPtr<IPin> video;
  PinList audios;
  const PinRecord* videoRecord = FindRecord(kVideoPin);
  if (videoRecord) video = videoRecord->output;
  for (const PinRecord& record : pins_) {
    if (record.majorType != MEDIATYPE_Audio) continue;
    // An audio record without an output borrows the video device's sound, if there is a video
    // record and it has any.
    IPin* audio = record.output ? record.output.Get()
                                : (videoRecord ? videoRecord->deviceAudio.Get() : nullptr);
    if (audio) audios.push_back(audio);
  }
  // Picture or sound alone is enough for a sink.
  RETURN_HR_IF(kNothingToConnect, !video && audios.empty());

  ComPtr<IBaseFilter> sink;
  RETURN_IF_FAILED(CCoMSink::Create(sink.Put()));
  RETURN_IF_FAILED(ConfigureSink(sink.Get(), video.Get(), audios));
  // The sink connected with twice the audio span; now it works with the owner's.
  CopySettingsToSink();
  return S_OK;
}

HRESULT CIngrixChain::ConfigureSink(IBaseFilter* sink, IPin* video, const PinList& audios) {
  // A second sink is refused, so DisconnectSink has to come first.
  RETURN_HR_IF(E_UNEXPECTED, !owner_ || sink_);
  ActivationScope manifest;
  manifest.ActivateModuleManifest();
  sink_ = Query<IMSinkDS>(sink);
  // When the object passed in lacks the sink interface, one is created by its class identifier
  // instead. The activation scope above lasts until the function returns and so covers this too.
  if (!sink_) RETURN_IF_FAILED(CoCreate(CLSID_MSink, sink_, CLSCTX_ALL));
  const auto filter = sink_.As<IBaseFilter>();
  RETURN_HR_IF_NULL(E_NOINTERFACE, filter);

  CopySettingsToSink();
  SetObjectProps(sink_.Get(), kLiveInput, L"true");
  sink_->SetReceiver(nullptr, nullptr, FALSE);
  const std::wstring span = std::to_wstring(2 * owner_->Get(kAudioMaxDuration));
  // This has to follow CopySettingsToSink, which would otherwise put the owner's shorter span back
  // before the pins connect.
  SetObjectProps(sink_.Get(), std::wstring(kAudioMaxDuration.key).c_str(), span.c_str());

  // A duplicate name is a success code: the graph has added the filter under a changed name, so it
  // has to be taken out again.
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
  // Creating a decoder is the test itself, and the instance is released on return.
  return SUCCEEDED(CoCreate(CLSID_MjpegDecoder, decoder, CLSCTX_ALL));
}

HRESULT CIngrixChain::ConnectVideoToSink(IPin* video, IBaseFilter* sink) {
  const MediaType current = GetStreamFormat(video);
  const bool mjpeg = IsMjpeg(current);
  const bool coreDecoder = owner_->Get(kUseCoreMjpegDecoder) && HasCoreMjpegDecoder();
  // The sink has to accept MJPEG before the connection is tried, or the formats would not match.
  if (coreDecoder) SetObjectProps(sink, kAcceptMjpg, L"true");
  // An MJPEG stream goes straight to the sink only with the core decoder. If that fails, or for
  // any other format that does not connect, the decoders below are tried.
  if ((!mjpeg || coreDecoder) && SUCCEEDED(ConnectPinToFilter(video, sink))) return S_OK;

  decoder_ = nullptr;
  const auto tryDecoder = [&](REFCLSID classId, const wchar_t* name) {
    ComPtr<IBaseFilter> decoder;
    if (FAILED(CreateFilterByClsid(*graph_, classId, name, decoder))) return;
    // Both sides have to connect. Otherwise the decoder is removed, which frees the device's pin
    // for the next attempt.
    if (SUCCEEDED(ConnectPinToFilter(video, decoder.Get())) &&
        SUCCEEDED(ConnectFilters(decoder.Get(), sink))) {
      decoder_ = decoder;
      return;
    }
    DisconnectAndRemove(decoder.Get());
  };
  // The card's decoder goes first when the owner asks for it, then the system's, and last whatever
  // the graph itself finds to bridge the two.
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
  // Without a sink this is a success, so it may be called twice.
  RETURN_HR_IF_NULL(S_FALSE, sink_);
  const auto filter = sink_.As<IBaseFilter>();
  RETURN_HR_IF_NULL(E_NOINTERFACE, filter);
  // Both pointers are cleared only after both removals succeed, so after a failure the chain still
  // knows what is in the graph.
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
  const HRESULT applied = SetPinFormat(*record, *type, Refusal::Reported);
  // The sink comes back even when the device has refused the format, and the refusal is then
  // returned.
  if (hadSink) RETURN_IF_FAILED(CreateSink());
  return applied;
}

HRESULT CIngrixChain::SetPinFormat(const PinRecord& record, const AM_MEDIA_TYPE& type,
                                   Refusal refusal) {
  // With Refusal::Passed a failure turns into S_OK and the device keeps its format; with
  // Refusal::Reported it reaches the caller unchanged.
  const auto answer = [&](HRESULT result) {
    return FAILED(result) && refusal == Refusal::Passed ? S_OK : result;
  };
  ComPtr<IAMStreamConfig> config = record.output.As<IAMStreamConfig>();
  // Sound taken from the video device has no output in its own record, so its pin is looked up
  // through FindOutputPin.
  if (!config && type.majortype == MEDIATYPE_Audio) {
    config = Query<IAMStreamConfig>(FindOutputPin(L"audio"));
  }
  // A decoder's output, as behind a DV device, takes no format.
  if (!config) return answer(E_NOINTERFACE);

  const bool cardMjpeg = IsMjpeg(type) && owner_->Get(kUseCardMjpegDecoder);
  // For these the FORMAT_VideoInfo2 form is not even offered, and the other form is tried at once.
  const bool firstFormOnly = type.formattype == FORMAT_VideoInfo2 &&
                             (EqualsNoCase(record.name, kFirstFormOnly) || cardMjpeg);
  HRESULT refused = S_OK;
  if (!firstFormOnly) {
    refused = config->SetFormat(const_cast<AM_MEDIA_TYPE*>(&type));
    RETURN_HR_IF(S_OK, SUCCEEDED(refused));
    // Sound has no second header form. MJPEG for the card's decoder gets another try only after
    // the one refusal named here, other pictures after any.
    const bool tryOtherForm =
        type.majortype == MEDIATYPE_Video && (refused == kNothingToConnect || !cardMjpeg);
    if (!tryOtherForm) return answer(refused);
  }
  // Some devices take a picture format only in the other header form.
  MediaType other;
  const HRESULT built = BuildMediaTypeForFourCC(other, type);
  // The device's own refusal says more than a failed conversion. If the first form was never
  // offered, refused is still S_OK and the conversion's error is returned.
  if (FAILED(built)) return answer(FAILED(refused) ? refused : built);
  // A device that takes neither form refuses the format.
  return answer(Definite(config->SetFormat(&other)));
}

// Running

HRESULT CIngrixChain::Run(GraphEventReceiver* owner) {
  {
    // An earlier attachment is ended first, without a time limit. The inner block releases the
    // guard before the graph is attached again.
    const BusyGuard::Scope closing(graphThread_.CloseGuard());
    if (closing) graphThread_.Detach(INFINITE);
  }
  const HRESULT attached = graphThread_.Attach(owner, graph_.Get());
  if (FAILED(attached)) {
    // A graph that cannot be attached is taken down completely, so the devices have to be selected
    // again before another Run.
    Close(true);
    return attached;
  }
  if (owner_->Get(kRegisterGraph)) runningObject_.RegisterGraphInRot(graph_.Get());
  return attached;
}

HRESULT CIngrixChain::RunGraph(DWORD milliseconds) {
  MediaControl& control = graphThread_.Control();
  const BusyGuard::Scope busy(control.Guard());
  // The scope holds the guard for the whole change of state, and when it cannot be had, the graph
  // is left as it is.
  RETURN_HR_IF(E_FAIL, !busy);
  return control.SetState(State_Running, milliseconds, Pumping::On);
}

bool CIngrixChain::IsRunning() {
  OAFilterState state = State_Stopped;
  const HRESULT result = graphThread_.Control().GetState(state, 0);
  // Live sources deliver nothing while paused and answer VFW_S_CANT_CUE, though the state is
  // valid. With a timeout of 0 a change still under way gives another code and counts as not
  // running.
  return (result == S_OK || result == VFW_S_CANT_CUE) && state != State_Stopped;
}

void CIngrixChain::Close(bool removeFilters) {
  // The graph is stopped before its thread is detached and before any filter is removed, since
  // filters cannot be disconnected while they run.
  if (const auto control = graph_.As<IMediaControl>()) control->Stop();
  {
    const BusyGuard::Scope closing(graphThread_.CloseGuard());
    if (closing) graphThread_.Detach(500);
  }
  runningObject_.RevokeGraphFromRot();
  sink_ = nullptr;
  decoder_ = nullptr;
  pins_.clear();
  // When removeFilters is false the graph stays with its filters, although the records that
  // described them are gone.
  if (!removeFilters || !graph_) return;
  // The list comes from the graph rather than from pins_, so decoders and other filters that no
  // record names are removed too.
  for (const auto& filter : FiltersOf(graph_.Get())) DisconnectAndRemove(filter.Get());
  graph_ = nullptr;
}

}  // namespace zd
