// Finding one's way in a graph: its filters, their pins, and the types that a pin offers. A lookup
// answers nothing for a null object and for a call that fails.
#pragma once

#include "directshow/filter_base/enumerators.h"

#include <string>

namespace zd {

using FilterList = std::vector<ComPtr<IBaseFilter>>;

// What is not set matches every pin.
struct PinSelection {
  std::optional<PIN_DIRECTION> direction;
  std::optional<bool> connected;
  std::optional<GUID> majorType;  // Of any type that the pin offers.
};

inline constexpr PinSelection kFreeInputs{PINDIR_INPUT, false};
inline constexpr PinSelection kFreeOutputs{PINDIR_OUTPUT, false};
inline constexpr PinSelection kConnectedInputs{PINDIR_INPUT, true};
inline constexpr PinSelection kConnectedOutputs{PINDIR_OUTPUT, true};
inline constexpr PinSelection kConnectedPins{.connected = true};

bool IsSelected(IPin& pin, const PinSelection& selection);
PinList FindPins(IBaseFilter* filter, const PinSelection& selection = {});
ComPtr<IPin> FindFreeOutput(IBaseFilter* filter, REFGUID majorType);

FilterList FiltersOf(IFilterGraph* graph);
ComPtr<IPin> PeerOf(IPin* pin);
ComPtr<IBaseFilter> PinFilter(IPin* pin);
// The filter at the other end of the pin's connection.
ComPtr<IBaseFilter> PeerFilter(IPin* pin);
ComPtr<IGraphBuilder> GetFilterGraphOf(IBaseFilter* filter);
std::wstring FilterName(IBaseFilter* filter);

// The filter, followed by all that are connected to it, however remotely.
FilterList CollectConnectedFilters(IBaseFilter* filter);

// Empty while the pin is not connected.
MediaType ConnectionType(IPin* pin);

// The pin's stream capabilities, or else the types that it enumerates.
MediaTypeList GetPinMediaTypes(IPin* pin);

struct StreamCaps {
  MediaTypeList offered;
  MediaType current;
};

// A connected pin that cannot be configured offers only the type of its connection.
StreamCaps GetStreamCaps(IPin* pin);
// Empty unless the pin can be configured.
MediaType GetStreamFormat(IPin* pin);

}  // namespace zd
