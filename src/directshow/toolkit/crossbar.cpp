#include "directshow/toolkit/crossbar.h"

#include "framework/unique_name.h"

namespace zd {
namespace {

struct Crossbar {
  ComPtr<IAMCrossbar> control;
  std::optional<LONG> output;  // The one that feeds the filter, when that is known.
  LONG inputCount = 0;
  LONG outputCount = 0;

  // 0 when the crossbar does not say.
  LONG TypeOf(LONG input) const {
    LONG related = 0;
    LONG type = 0;
    return SUCCEEDED(control->get_CrossbarPinInfo(TRUE, input, &related, &type)) ? type : 0;
  }

  std::optional<LONG> FirstInputOf(LONG type) const {
    for (LONG input = 0; input < inputCount; ++input) {
      if (TypeOf(input) == type) return input;
    }
    return std::nullopt;
  }

  HRESULT Route(LONG input) const {
    if (!output) {
      for (LONG each = 0; each < outputCount; ++each) control->Route(each, input);
      return S_OK;
    }
    const HRESULT possible = control->CanRoute(*output, input);
    RETURN_IF_FAILED(possible);
    return possible == S_OK ? control->Route(*output, input) : VFW_E_INVALID_DIRECTION;
  }
};

HRESULT FindUpstreamCrossbar(IBaseFilter* filter, Crossbar& crossbar) {
  RETURN_HR_IF_NULL(E_POINTER, filter);
  ComPtr<ICaptureGraphBuilder2> builder;
  RETURN_IF_FAILED(CreateCaptureGraphBuilder(GetFilterGraphOf(filter).Get(), builder));
  RETURN_IF_FAILED(builder->FindInterface(&LOOK_UPSTREAM_ONLY, nullptr, filter, IID_IAMCrossbar,
                                          crossbar.control.PutVoid()));

  const PinList outputs = FindPins(crossbar.control.As<IBaseFilter>().Get(), {PINDIR_OUTPUT});
  const auto feed = std::ranges::find_if(
      outputs, [&](const auto& pin) { return IsEqualObject(PeerFilter(pin.Get()).Get(), filter); });
  if (feed != outputs.end()) crossbar.output = static_cast<LONG>(feed - outputs.begin());
  return crossbar.control->get_PinCounts(&crossbar.outputCount, &crossbar.inputCount);
}

}  // namespace

const wchar_t* PhysConnTypeName(LONG physicalType) {
  constexpr const wchar_t* kVideo[] = {
      L"Tuner", L"Composite",       L"S-Video",      L"RGB",   L"Component",
      L"SDI",   L"ParallelDigital", L"SCSI",         L"AUX",   L"IEEE1394",
      L"USB",   L"VideoDecoder",    L"VideoEncoder", L"SCART", L"Black"};
  constexpr const wchar_t* kAudio[] = {L"Tuner", L"Line", L"Mix",      L"AES", L"SPDIF",
                                       L"SCSI",  L"AUX",  L"IEEE1394", L"USB", L"AudioDecoder"};
  const auto video = static_cast<ULONG>(physicalType) - PhysConn_Video_Tuner;
  const auto audio = static_cast<ULONG>(physicalType) - PhysConn_Audio_Tuner;
  if (video < std::size(kVideo)) return kVideo[video];
  return audio < std::size(kAudio) ? kAudio[audio] : nullptr;
}

std::vector<CrossbarInput> ListCrossbarInputs(IBaseFilter* filter) {
  Crossbar crossbar;
  if (FAILED(FindUpstreamCrossbar(filter, crossbar))) return {};

  std::vector<CrossbarInput> inputs;
  for (LONG index = 0; index < crossbar.inputCount; ++index) {
    const LONG type = crossbar.TypeOf(index);
    const wchar_t* name = PhysConnTypeName(type);
    if (name && (!crossbar.output || crossbar.control->CanRoute(*crossbar.output, index) == S_OK)) {
      inputs.push_back({UniqueName(name, NamesOf(inputs), {L"%s %d", 1}), type, index});
    }
  }
  return inputs;
}

HRESULT RouteCrossbarInput(IBaseFilter* filter, LONG physicalType, std::optional<LONG> index) {
  Crossbar crossbar;
  RETURN_IF_FAILED(FindUpstreamCrossbar(filter, crossbar));
  const bool indexFits = index && *index >= 0 && *index < crossbar.inputCount &&
                         crossbar.TypeOf(*index) == physicalType;
  if (!indexFits) index = crossbar.FirstInputOf(physicalType);
  return index ? crossbar.Route(*index) : E_INVALIDARG;
}

HRESULT CreateCaptureGraphBuilder(IGraphBuilder* graph, ComPtr<ICaptureGraphBuilder2>& builder) {
  RETURN_HR_IF_NULL(VFW_E_NOT_IN_GRAPH, graph);
  RETURN_IF_FAILED(CoCreate(CLSID_CaptureGraphBuilder2, builder, CLSCTX_ALL));
  return builder->SetFiltergraph(graph);
}

}  // namespace zd
