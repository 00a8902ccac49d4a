/*
 * Builds the filters that bring one device's picture and sound into a DirectShow graph, and hands
 * back the pins where they come out. Build tries a demultiplexer with MPEG decoders for a tape
 * device, and takes the capture route when the device is no tape or that attempt does not succeed.
 * The capture route looks for pins on the device itself, may put a crossbar before it, and sends a
 * DV stream through a splitter and, if picture is wanted, a decoder. A null member of the outputs
 * means that this kind of stream is not wanted. The helpers add filters to the shared graph as
 * they go, so the filter list tells the caller what must later be removed.
 */
#include "directshow/chain/device_chain.h"

#include "directshow/chain/hdv_types.h"
#include "directshow/toolkit/connections.h"
#include "directshow/toolkit/crossbar.h"
#include "directshow/toolkit/device_names.h"
#include "foundation/text.h"
#include "interfaces/declare.h"
#include "platform/com/scope_exit.h"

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

constexpr std::wstring_view kTapeSubunit = L"Microsoft AV/C Tape Subunit Device";
constexpr std::wstring_view kHdvTape = L"hdv-vcr";

// Leading characters of a crossbar's name that must be the device's.
constexpr size_t kCrossbarNameMatch = 8;

// The pin that a search of the capture graph builder finds, if its first type has the major type.
ComPtr<IPin> FindCapturePin(ICaptureGraphBuilder2& builder, IBaseFilter* device,
                            const GUID* category, REFGUID majorType) {
  ComPtr<IPin> pin;
  if (FAILED(builder.FindInterface(category, &majorType, device, IID_IPin, pin.PutVoid()))) {
    return nullptr;
  }
  // Only the first type that the pin offers counts. A pin that offers no types, or lists another
  // major type first, gives null, and the caller goes on to its next search.
  const MediaTypeList types = GetPinMediaTypes(pin.Get());
  return !types.empty() && types.front().majortype == majorType ? pin : nullptr;
}

// A pin that the search finds is only taken when one of its types is interleaved; only where the
// search finds none is a free interleaved output looked for.
ComPtr<IPin> FindInterleavedPin(ICaptureGraphBuilder2& builder, IBaseFilter* device) {
  ComPtr<IPin> pin;
  if (FAILED(builder.FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved, device, IID_IPin,
                                   pin.PutVoid()))) {
    return FindFreeOutput(device, MEDIATYPE_Interleaved);
  }
  const bool interleaved = std::ranges::any_of(GetPinMediaTypes(pin.Get()), [](const auto& type) {
    return type.majortype == MEDIATYPE_Interleaved;
  });
  return interleaved ? pin : nullptr;
}

// Keeps the order of what is already in the list, and skips null entries and filters that are
// there already.
void AppendMissing(const FilterList& from, FilterList& to) {
  for (const auto& filter : from) {
    if (filter && std::ranges::find(to, filter) == to.end()) to.push_back(filter);
  }
}

}  // namespace

// Once the moniker resolves and a device filter exists, the list is filled on failure as well, so
// that the caller can take a half-built chain out of the graph. On success its earlier content is
// replaced.
HRESULT DeviceChainBuilder::Build(const std::wstring& moniker, const std::wstring& name,
                                  FilterList& filters, ChainOutputs outputs) {
  ComPtr<IMoniker> found;
  RETURN_IF_FAILED(MonikerFromDisplayName(moniker, found));
  const std::wstring friendlyName = GetFriendlyName(found.Get()).value_or(L"");
  // Either sign is enough: the whole friendly name, in any case, or the marker anywhere in the
  // moniker, in exactly that case.
  const bool isTape =
      EqualsNoCase(friendlyName, kTapeSubunit) || moniker.find(kHdvTape) != std::wstring::npos;

  ComPtr<IBaseFilter> device;
  // S_FALSE stands for "nothing built yet", so a device that is no tape and a tape whose HDV chain
  // failed both reach the capture route below.
  HRESULT built = isTape ? BuildHdvOutputs(moniker, name, device, outputs) : S_FALSE;
  if (built == S_OK) {
    if (outputs.video) {
      built = AddDecoder(outputs.video->Get(), kMpeg2VideoDecoder, L"MS MPEG-2 Decoder",
                         MEDIATYPE_Video, *outputs.video);
    }
    if (SUCCEEDED(built) && outputs.audio) {
      built = AddDecoder(outputs.audio->Get(), kMpegAudioDecoder, L"MPEG-1 Audio Decoder",
                         MEDIATYPE_Audio, *outputs.audio);
    }
  } else {
    built = BuildCaptureChain(moniker, device, filters, outputs);
  }

  // Crossbars, tuners and decoders: whatever is joined to the device goes when the pin goes.
  const FilterList added =
      std::exchange(filters, device ? CollectConnectedFilters(device.Get()) : FilterList{});
  // A filter that was added but never connected cannot be reached from the device. If the DV
  // splitter refuses the connection, for example, only the list made along the way still holds it,
  // so it is merged back in here.
  if (FAILED(built)) {
    AppendMissing(added, filters);
    return built;
  }
  return outputs.HasAny() ? S_OK : kNoOutput;
}

HRESULT DeviceChainBuilder::AddDeviceFilter(const std::wstring& moniker, const std::wstring& name,
                                            ComPtr<IBaseFilter>& device) {
  std::wstring filterName = name;
  if (filterName.empty()) GetDeviceDescription(moniker, filterName);
  // The device is set before the graph accepts it, so it can be non-null even when this method
  // fails.
  RETURN_IF_FAILED(GetFilter(moniker, device));
  HRESULT added = graph_.AddFilter(device.Get(), filterName.c_str());
  // One retry under a changed name: "Cam" becomes "Cam (1)". If that fails too, its result is the
  // answer.
  if (added == VFW_E_DUPLICATE_NAME)
    added = graph_.AddFilter(device.Get(), (filterName + L" (1)").c_str());
  return added;
}

// HDV tape decks

HRESULT DeviceChainBuilder::BuildHdvOutputs(const std::wstring& moniker, const std::wstring& name,
                                            ComPtr<IBaseFilter>& device, ChainOutputs outputs) {
  ComPtr<IBaseFilter> demultiplexer;
  // Captures by reference, so it sees whatever exists when an early return fires. Clearing the
  // device lets the capture route start again with a filter of its own.
  auto undo = OnScopeExit([&] {
    DisconnectAndRemove(demultiplexer.Get());
    DisconnectAndRemove(device.Get());
    device = nullptr;
  });
  RETURN_IF_FAILED(AddDeviceFilter(moniker, name, device));
  RETURN_IF_FAILED(
      CreateFilterByClsid(graph_, kMpeg2Demultiplexer, L"MS HDV Source", demultiplexer));
  RETURN_IF_FAILED(ConnectFilters(device.Get(), demultiplexer.Get()));

  const auto demux = demultiplexer.As<IMpeg2Demultiplexer>();
  RETURN_HR_IF_NULL(E_NOINTERFACE, demux);
  const auto addStream = [&](const wchar_t* pinName, MediaType type, ULONG stream,
                             ComPtr<IPin>& pin) {
    // CreateOutputPin takes a writable string, hence the copy of the literal.
    std::wstring text = pinName;
    RETURN_IF_FAILED(demux->CreateOutputPin(&type, text.data(), pin.Put()));
    const auto map = pin.As<IMPEG2PIDMap>(IID_IMPEG2PIDMap);
    RETURN_HR_IF_NULL(E_NOINTERFACE, map);
    return map->MapPID(1, &stream, MEDIA_ELEMENTARY_STREAM);
  };
  if (outputs.video) {
    RETURN_IF_FAILED(addStream(L"Video", BuildHdvVideoType(), kHdvVideoStream, *outputs.video));
  }
  if (outputs.audio) {
    RETURN_IF_FAILED(addStream(L"Audio", BuildHdvAudioType(), kHdvAudioStream, *outputs.audio));
  }
  undo.Dismiss();
  return S_OK;
}

HRESULT DeviceChainBuilder::AddDecoder(IPin* coded, REFCLSID classId, const wchar_t* name,
                                       REFGUID majorType, ComPtr<IPin>& output) {
  ComPtr<IBaseFilter> decoder;
  RETURN_IF_FAILED(CreateFilterByClsid(graph_, classId, name, decoder));
  if (const HRESULT connected = ConnectPinToFilter(coded, decoder.Get()); FAILED(connected)) {
    DisconnectAndRemove(decoder.Get());
    return connected;
  }
  // In Build the coded pin is held by this very pointer, so the assignment may release it. The
  // coded pin must not be used after this line.
  output = FindFreeOutput(decoder.Get(), majorType);
  return output ? S_OK : E_UNEXPECTED;
}

// Capture pins, crossbars and DV

HRESULT DeviceChainBuilder::BuildCaptureChain(const std::wstring& moniker,
                                              ComPtr<IBaseFilter>& device, FilterList& filters,
                                              ChainOutputs outputs) {
  // The capture route names the filter by the device's description, not by the name given to
  // Build. The same text is matched against the crossbars.
  std::wstring name;
  GetDeviceDescription(moniker, name);
  RETURN_IF_FAILED(AddDeviceFilter(moniker, name, device));
  ComPtr<IPin> interleaved;
  RETURN_IF_FAILED(FindCaptureOutputs(device.Get(), interleaved, outputs));
  // A connected input means that something feeds the device already, and without a free input
  // there is nothing to join a crossbar to.
  const bool fedFromOutside = !FindPins(device.Get(), kConnectedInputs).empty();
  if (!fedFromOutside && !FindPins(device.Get(), kFreeInputs).empty()) {
    AddCrossbar(device.Get(), name);
  }
  filters.push_back(device);

  // DV can also arrive on a pin found as plain video. Such a pin moves over to the interleaved
  // role, and the decoder's output later takes its place.
  if (!interleaved && outputs.video && *outputs.video && IsDvStream(outputs.video->Get())) {
    interleaved = std::exchange(*outputs.video, nullptr);
  }
  return interleaved ? BuildDvChain(interleaved.Get(), filters, outputs) : S_OK;
}

HRESULT DeviceChainBuilder::FindCaptureOutputs(IBaseFilter* device, ComPtr<IPin>& interleaved,
                                               ChainOutputs outputs) {
  ComPtr<ICaptureGraphBuilder2> builder;
  RETURN_IF_FAILED(CreateCaptureGraphBuilder(&graph_, builder));
  interleaved = FindInterleavedPin(*builder, device);
  if (outputs.video) {
    auto& video = *outputs.video;
    video = FindCapturePin(*builder, device, &PIN_CATEGORY_CAPTURE, MEDIATYPE_Video);
    // The second search accepts any category and does not check the pin's types; the last takes a
    // free output of the device. Finding nothing is no error here, as Build answers for missing
    // outputs.
    if (!video) {
      builder->FindInterface(nullptr, &MEDIATYPE_Video, device, IID_IPin, video.PutVoid());
    }
    if (!video) video = FindFreeOutput(device, MEDIATYPE_Video);
  }
  if (outputs.audio) {
    auto& audio = *outputs.audio;
    audio = FindCapturePin(*builder, device, &PIN_CATEGORY_CAPTURE, MEDIATYPE_Audio);
    if (!audio) audio = FindFreeOutput(device, MEDIATYPE_Audio);
  }
  return S_OK;
}

// Returns nothing because the chain is built with or without a crossbar. The first match that
// connects is kept, and one that does not connect leaves the graph again.
void DeviceChainBuilder::AddCrossbar(IBaseFilter* device, const std::wstring& deviceName) {
  std::vector<DeviceEntry> crossbars;
  if (FAILED(GetAllFilters(AM_KSCATEGORY_CROSSBAR, crossbars))) return;
  for (const DeviceEntry& entry : crossbars) {
    // "ABCDEFGH Capture" and "ABCDEFGH Crossbar" are compared over min(8, 17, 16) = 8 characters
    // and match. A two-letter name is compared over 2. An empty name gives 0 and is skipped, as it
    // would otherwise match everything.
    const size_t count = std::min({kCrossbarNameMatch, entry.name.size(), deviceName.size()});
    if (count == 0 || entry.name.compare(0, count, deviceName, 0, count) != 0) continue;
    ComPtr<IBaseFilter> crossbar;
    if (FAILED(GetFilter(entry.moniker, crossbar)) ||
        FAILED(AddFilterUnique(graph_, entry.name, crossbar.Get()))) {
      continue;
    }
    if (SUCCEEDED(ConnectFilters(crossbar.Get(), device))) return;
    DisconnectAndRemove(crossbar.Get());
  }
}

// Only a DV stream joins a DV splitter. Where the system has no splitter, no device is one.
bool DeviceChainBuilder::IsDvStream(IPin* video) {
  ComPtr<IBaseFilter> probe;
  if (FAILED(CreateFilterByClsid(graph_, kDvSplitter, L"DV Splitter", probe))) return false;
  const bool joined = ConnectPinToFilter(video, probe.Get()) == S_OK;
  // The probe goes whatever the answer, which frees the pin for the splitter that BuildDvChain
  // adds.
  DisconnectAndRemove(probe.Get());
  return joined;
}

HRESULT DeviceChainBuilder::BuildDvChain(IPin* interleaved, FilterList& filters,
                                         ChainOutputs outputs) {
  ComPtr<IBaseFilter> splitter;
  RETURN_IF_FAILED(CreateFilterByClsid(graph_, kDvSplitter, L"DV Splitter", splitter));
  // Listed before it is connected, so that Build still knows of it if the connection fails.
  filters.push_back(splitter);
  RETURN_IF_FAILED(Definite(ConnectPinToFilter(interleaved, splitter.Get())));
  // The splitter must offer sound even when only picture is wanted; otherwise the chain fails.
  ComPtr<IPin> sound = FindFreeOutput(splitter.Get(), MEDIATYPE_Audio);
  RETURN_HR_IF_NULL(E_UNEXPECTED, sound);

  ComPtr<IBaseFilter> pictureSource = splitter;
  if (outputs.video) {
    ComPtr<IBaseFilter> decoder;
    RETURN_IF_FAILED(CreateFilterByClsid(graph_, kDvDecoder, L"DV Decoder", decoder));
    filters.push_back(decoder);
    RETURN_IF_FAILED(Definite(ConnectFilters(splitter.Get(), decoder.Get())));
    pictureSource = decoder;
  }
  // Replaces any audio pin found on the device itself, so that sound and picture come from the
  // same DV stream.
  if (outputs.audio) *outputs.audio = sound;
  if (outputs.video) {
    *outputs.video = FindFreeOutput(pictureSource.Get(), MEDIATYPE_Video);
    RETURN_HR_IF_NULL(E_UNEXPECTED, *outputs.video);
  }
  return S_OK;
}

}  // namespace zd
