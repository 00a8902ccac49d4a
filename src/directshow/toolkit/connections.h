// Putting filters into a graph, joining them, and taking them out again.
#pragma once

#include "directshow/toolkit/pins.h"

namespace zd {

// For calls whose other successes are of no use: they become E_FAIL.
constexpr HRESULT Definite(HRESULT result) { return result > S_OK ? E_FAIL : result; }

// VFW_E_DUPLICATE_NAME, and the graph as it was, when the name is taken.
HRESULT AddFilterUnique(IFilterGraph& graph, const std::wstring& name, IBaseFilter* filter);

// Creates a filter and adds it to the graph.
HRESULT CreateFilterByClsid(IFilterGraph& graph, REFCLSID classId, const wchar_t* name,
                            ComPtr<IBaseFilter>& filter);

// Joins the pin to the first free pin of the filter that takes it.
HRESULT ConnectPinToFilter(IPin* pin, IBaseFilter* filter);
// The same, but the graph may put filters in between.
HRESULT ConnectPinToFilterIndirect(IPin* pin, IBaseFilter* filter);

// Joins as many free outputs to free inputs as will go; E_FAIL when none does.
HRESULT ConnectFilters(IBaseFilter* source, IBaseFilter* target, size_t* connections = nullptr);

HRESULT DisconnectFilterPins(IBaseFilter* filter);

// A filter in the middle of a chain is only taken out when its neighbours can be joined with the
// type they have now; otherwise it stays, and the answer is S_FALSE.
HRESULT RemoveFilterFromGraph(IBaseFilter* filter);

// Takes a filter out whatever it is joined to. Null is ignored.
HRESULT DisconnectAndRemove(IBaseFilter* filter);

}  // namespace zd
