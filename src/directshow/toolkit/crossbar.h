// The input lines of the crossbar in front of a capture filter.
#pragma once

#include "directshow/toolkit/pins.h"

namespace zd {

struct CrossbarInput {
  std::wstring name;  // Unique among the inputs of its crossbar.
  LONG physicalType = 0;
  LONG index = 0;
};

// Null for a type that has no name.
const wchar_t* PhysConnTypeName(LONG physicalType);

// The named inputs that can reach the filter; none when it has no crossbar.
std::vector<CrossbarInput> ListCrossbarInputs(IBaseFilter* filter);

// Routes an input of that type to the filter: the one at the index if it is of the type, else the
// first. E_INVALIDARG when there is none.
HRESULT RouteCrossbarInput(IBaseFilter* filter, LONG physicalType,
                           std::optional<LONG> index = std::nullopt);

HRESULT CreateCaptureGraphBuilder(IGraphBuilder* graph, ComPtr<ICaptureGraphBuilder2>& builder);

}  // namespace zd
