#include "directshow/toolkit/connections.h"

#include "platform/com/out.h"

#include <algorithm>

namespace zd {
namespace {

enum class Route { Direct, Intelligent };

// Stops at the first pair that ends up connected.
bool ConnectAnyPair(IGraphBuilder& graph, const PinList& outputs, const PinList& inputs,
                    Route route) {
  for (const auto& output : outputs) {
    for (const auto& input : inputs) {
      const HRESULT result = route == Route::Direct
                                 ? graph.ConnectDirect(output.Get(), input.Get(), nullptr)
                                 : graph.Connect(output.Get(), input.Get());
      if (SUCCEEDED(result) && PeerOf(output.Get())) return true;
    }
  }
  return false;
}

HRESULT CommonGraph(IBaseFilter* a, IBaseFilter* b, ComPtr<IGraphBuilder>& graph) {
  RETURN_HR_IF(E_INVALIDARG, !a || !b);
  RETURN_HR_IF(VFW_E_CIRCULAR_GRAPH, IsEqualObject(a, b));
  graph = GetFilterGraphOf(a);
  return graph && IsEqualObject(graph.Get(), GetFilterGraphOf(b).Get()) ? S_OK : E_FAIL;
}

HRESULT ConnectPin(IPin* pin, IBaseFilter* filter, Route route) {
  ComPtr<IGraphBuilder> graph;
  RETURN_IF_FAILED(CommonGraph(PinFilter(pin).Get(), filter, graph));
  const bool connected = IsSelected(*pin, {PINDIR_OUTPUT})
                             ? ConnectAnyPair(*graph, {pin}, FindPins(filter, kFreeInputs), route)
                             : ConnectAnyPair(*graph, FindPins(filter, kFreeOutputs), {pin}, route);
  return connected ? S_OK : E_FAIL;
}

}  // namespace

HRESULT AddFilterUnique(IFilterGraph& graph, const std::wstring& name, IBaseFilter* filter) {
  const HRESULT result = graph.AddFilter(filter, name.c_str());
  RETURN_HR_IF(result, result != VFW_S_DUPLICATE_NAME);
  graph.RemoveFilter(filter);
  return VFW_E_DUPLICATE_NAME;
}

HRESULT CreateFilterByClsid(IFilterGraph& graph, REFCLSID classId, const wchar_t* name,
                            ComPtr<IBaseFilter>& filter) {
  ComPtr<IBaseFilter> created;
  RETURN_IF_FAILED(CoCreate(classId, created));
  RETURN_IF_FAILED(graph.AddFilter(created.Get(), name));
  filter = created;
  return S_OK;
}

HRESULT ConnectPinToFilter(IPin* pin, IBaseFilter* filter) {
  return ConnectPin(pin, filter, Route::Direct);
}

HRESULT ConnectPinToFilterIndirect(IPin* pin, IBaseFilter* filter) {
  return ConnectPin(pin, filter, Route::Intelligent);
}

HRESULT ConnectFilters(IBaseFilter* source, IBaseFilter* target, size_t* connections) {
  ComPtr<IGraphBuilder> graph;
  RETURN_IF_FAILED(CommonGraph(source, target, graph));
  const auto connectedEnds = [&] {
    return FindPins(source, kConnectedOutputs).size() + FindPins(target, kConnectedInputs).size();
  };
  const size_t before = connectedEnds();
  // Some filters grow a pin for each one that is taken.
  const size_t most =
      std::min(FindPins(source, kFreeOutputs).size(), FindPins(target, kFreeInputs).size());

  size_t made = 0;
  while (made < most && ConnectAnyPair(*graph, FindPins(source, kFreeOutputs),
                                       FindPins(target, kFreeInputs), Route::Direct)) {
    ++made;
  }
  SetOptional(connections, made);
  RETURN_HR_IF(E_FAIL, made == 0);
  return connectedEnds() == before + 2 * made ? S_OK : E_ABORT;
}

HRESULT DisconnectFilterPins(IBaseFilter* filter) {
  const auto graph = GetFilterGraphOf(filter);
  RETURN_HR_IF_NULL(VFW_E_NOT_IN_GRAPH, graph);
  for (const auto& pin : FindPins(filter, kConnectedPins)) {
    // Disconnecting an input may already have disconnected the outputs.
    if (const auto peer = PeerOf(pin.Get())) {
      RETURN_IF_FAILED(graph->Disconnect(peer.Get()));
      RETURN_IF_FAILED(graph->Disconnect(pin.Get()));
    }
  }
  return S_OK;
}

HRESULT RemoveFilterFromGraph(IBaseFilter* filter) {
  const auto graph = GetFilterGraphOf(filter);
  RETURN_HR_IF_NULL(VFW_E_NOT_IN_GRAPH, graph);
  const PinList inputs = FindPins(filter, kConnectedInputs);
  const PinList outputs = FindPins(filter, kConnectedOutputs);
  if (inputs.empty() || outputs.empty()) return graph->RemoveFilter(filter);

  RETURN_HR_IF(S_FALSE, inputs.size() != 1 && outputs.size() != 1);
  const MediaType type = ConnectionType(inputs.front().Get());
  RETURN_HR_IF(S_FALSE, !IsSameMediaType(type, ConnectionType(outputs.front().Get())));
  const auto upstream = PeerOf(inputs.front().Get());
  const auto downstream = PeerOf(outputs.front().Get());
  RETURN_IF_FAILED(graph->RemoveFilter(filter));
  return graph->ConnectDirect(upstream.Get(), downstream.Get(), &type);
}

HRESULT DisconnectAndRemove(IBaseFilter* filter) {
  RETURN_HR_IF(S_OK, !GetFilterGraphOf(filter));
  RETURN_IF_FAILED(DisconnectFilterPins(filter));
  return RemoveFilterFromGraph(filter);
}

}  // namespace zd
