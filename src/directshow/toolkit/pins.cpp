#include "directshow/toolkit/pins.h"

#include <algorithm>

namespace zd {
namespace {

ComPtr<IPin> Own(IPin* pin) { return ComPtr<IPin>::Adopt(pin); }
ComPtr<IBaseFilter> Own(IBaseFilter* filter) { return ComPtr<IBaseFilter>::Adopt(filter); }
MediaType Own(AM_MEDIA_TYPE* type) { return MediaType::Adopt(type); }

// Starts again when the owner's list changes meanwhile.
template <class Item, class Enumerator>
auto ReadAll(Enumerator& enumerator) {
  constexpr int kAttempts = 16;
  std::vector<decltype(Own(static_cast<Item*>(nullptr)))> items;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    HRESULT result = S_OK;
    for (Item* item = nullptr; (result = enumerator.Next(1, &item, nullptr)) == S_OK;) {
      items.push_back(Own(item));
    }
    if (result != VFW_E_ENUM_OUT_OF_SYNC) break;
    items.clear();
    enumerator.Reset();
  }
  return items;
}

MediaTypeList Capabilities(IAMStreamConfig& config) {
  struct alignas(16) Chunk {
    BYTE bytes[16];
  };
  int count = 0;
  int size = 0;
  if (FAILED(config.GetNumberOfCapabilities(&count, &size))) return {};

  // Drivers are known to write a whole structure whatever size they state.
  const int room = std::max<int>(size, sizeof(VIDEO_STREAM_CONFIG_CAPS));
  std::vector<Chunk> details(room / sizeof(Chunk) + 1);
  MediaTypeList types;
  for (int i = 0; i < count; ++i) {
    AM_MEDIA_TYPE* type = nullptr;
    if (config.GetStreamCaps(i, &type, details.data()->bytes) == S_OK) types.push_back(Own(type));
  }
  return types;
}

}  // namespace

bool IsSelected(IPin& pin, const PinSelection& selection) {
  PIN_DIRECTION direction = PINDIR_INPUT;
  if (pin.QueryDirection(&direction) != S_OK) return false;
  if (selection.direction && direction != selection.direction) return false;
  if (selection.connected && static_cast<bool>(PeerOf(&pin)) != selection.connected) return false;
  return !selection.majorType ||
         std::ranges::any_of(GetPinMediaTypes(&pin), [&](const MediaType& type) {
           return type.majortype == *selection.majorType;
         });
}

PinList FindPins(IBaseFilter* filter, const PinSelection& selection) {
  ComPtr<IEnumPins> enumerator;
  if (!filter || filter->EnumPins(enumerator.Put()) != S_OK) return {};
  PinList pins = ReadAll<IPin>(*enumerator);
  std::erase_if(pins, [&](const auto& pin) { return !IsSelected(*pin, selection); });
  return pins;
}

ComPtr<IPin> FindFreeOutput(IBaseFilter* filter, REFGUID majorType) {
  const PinList pins = FindPins(filter, {PINDIR_OUTPUT, false, majorType});
  return pins.empty() ? nullptr : pins.front();
}

FilterList FiltersOf(IFilterGraph* graph) {
  ComPtr<IEnumFilters> enumerator;
  if (!graph || graph->EnumFilters(enumerator.Put()) != S_OK) return {};
  return ReadAll<IBaseFilter>(*enumerator);
}

ComPtr<IPin> PeerOf(IPin* pin) {
  IPin* peer = nullptr;
  return pin && pin->ConnectedTo(&peer) == S_OK ? Own(peer) : nullptr;
}

ComPtr<IBaseFilter> PinFilter(IPin* pin) {
  PIN_INFO info{};
  return pin && SUCCEEDED(pin->QueryPinInfo(&info)) ? Own(info.pFilter) : nullptr;
}

ComPtr<IBaseFilter> PeerFilter(IPin* pin) { return PinFilter(PeerOf(pin).Get()); }

ComPtr<IGraphBuilder> GetFilterGraphOf(IBaseFilter* filter) {
  FILTER_INFO info{};
  if (!filter || FAILED(filter->QueryFilterInfo(&info))) return nullptr;
  return ComPtr<IFilterGraph>::Adopt(info.pGraph).As<IGraphBuilder>();
}

std::wstring FilterName(IBaseFilter* filter) {
  FILTER_INFO info{};
  if (!filter || FAILED(filter->QueryFilterInfo(&info))) return {};
  const auto graph = ComPtr<IFilterGraph>::Adopt(info.pGraph);
  return {info.achName, wcsnlen(info.achName, std::size(info.achName))};
}

FilterList CollectConnectedFilters(IBaseFilter* filter) {
  FilterList filters{filter};
  for (size_t i = 0; i < filters.size(); ++i) {
    for (const auto& pin : FindPins(filters[i].Get(), kConnectedPins)) {
      const auto neighbour = PeerFilter(pin.Get());
      const auto same = [&](const auto& known) {
        return IsEqualObject(known.Get(), neighbour.Get());
      };
      if (neighbour && std::ranges::none_of(filters, same)) filters.push_back(neighbour);
    }
  }
  return filters;
}

MediaType ConnectionType(IPin* pin) {
  MediaType type;
  if (!pin || pin->ConnectionMediaType(type.Put()) != S_OK) return {};
  return type;
}

MediaTypeList GetPinMediaTypes(IPin* pin) {
  if (const auto config = Query<IAMStreamConfig>(pin)) return Capabilities(*config);
  ComPtr<IEnumMediaTypes> enumerator;
  if (!pin || pin->EnumMediaTypes(enumerator.Put()) != S_OK) return {};
  return ReadAll<AM_MEDIA_TYPE>(*enumerator);
}

StreamCaps GetStreamCaps(IPin* pin) {
  if (Query<IAMStreamConfig>(pin)) return {GetPinMediaTypes(pin), GetStreamFormat(pin)};
  const MediaType connected = ConnectionType(pin);
  StreamCaps caps{connected.IsEmpty() ? GetPinMediaTypes(pin) : MediaTypeList{connected}};
  if (!caps.offered.empty()) caps.current = caps.offered.front();
  return caps;
}

MediaType GetStreamFormat(IPin* pin) {
  const auto config = Query<IAMStreamConfig>(pin);
  AM_MEDIA_TYPE* type = nullptr;
  return config && config->GetFormat(&type) == S_OK ? Own(type) : MediaType();
}

}  // namespace zd
