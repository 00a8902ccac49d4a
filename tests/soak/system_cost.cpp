/*
 * Measures which handles remain after DirectShow's own objects have been created and released a
 * number of times. SystemHandlesKept takes a census on either side of the cycles and answers what
 * grew, by kind. Each cycle lists the device categories, makes a filter graph with its builder,
 * and adds the first camera to the graph if there is one.
 */
#include "tests/soak/system_cost.h"

#include "platform/com/apartment.h"
#include "platform/com/com_ptr.h"
#include "platform/com/handle.h"
#include "platform/com/variant.h"

#include <dshow.h>

#include <vector>

namespace zd::soak {
namespace {

const GUID* const kCategories[] = {&CLSID_VideoInputDeviceCategory, &CLSID_AudioInputDeviceCategory,
                                   &AM_KSCATEGORY_CROSSBAR};

std::vector<std::wstring> DisplayNames(ICreateDevEnum& system, REFGUID category) {
  std::vector<std::wstring> names;
  ComPtr<IEnumMoniker> monikers;
  // An empty category answers S_FALSE, which is a success code but comes without an enumerator, so
  // only S_OK may go on to the loop.
  if (system.CreateClassEnumerator(category, monikers.Put(), 0) != S_OK) return names;
  for (ComPtr<IMoniker> moniker; monikers->Next(1, moniker.Put(), nullptr) == S_OK;) {
    ComPtr<IPropertyBag> bag;
    Variant name;
    if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.PutVoid()))) {
      bag->Read(L"FriendlyName", name.Put(), nullptr);
    }
    wchar_t* text = nullptr;
    if (SUCCEEDED(moniker->GetDisplayName(nullptr, nullptr, &text))) {
      names.emplace_back(CoTaskMemPtr<wchar_t>(text).get());
    }
  }
  return names;
}

void BuildAndRelease() {
  ComPtr<ICreateDevEnum> system;
  ThrowIfFailed(CoCreate(CLSID_SystemDeviceEnum, system));
  std::vector<std::wstring> cameras;
  for (const GUID* category : kCategories) {
    auto names = DisplayNames(*system, *category);
    if (category == kCategories[0]) cameras = std::move(names);
  }
  ComPtr<IGraphBuilder> graph;
  ThrowIfFailed(CoCreate(CLSID_FilterGraph, graph, CLSCTX_INPROC_SERVER));
  ComPtr<ICaptureGraphBuilder2> builder;
  ThrowIfFailed(CoCreate(CLSID_CaptureGraphBuilder2, builder, CLSCTX_ALL));
  builder->SetFiltergraph(graph.Get());
  if (cameras.empty()) return;

  ComPtr<IBindCtx> context;
  ThrowIfFailed(CreateBindCtx(0, context.Put()));
  ComPtr<IMoniker> moniker;
  ULONG eaten = 0;
  if (FAILED(MkParseDisplayName(context.Get(), cameras[0].c_str(), &eaten, moniker.Put()))) return;
  ComPtr<IBaseFilter> camera;
  if (FAILED(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, camera.PutVoid()))) return;
  graph->AddFilter(camera.Get(), L"camera");
  graph->RemoveFilter(camera.Get());
}

}  // namespace

Census::Kinds SystemHandlesKept(int cycles) {
  // Entered before the first census, so handles that COM opens when it starts on this thread are
  // not counted as kept.
  const ComApartment apartment;
  const Census before = TakeCensus();
  for (int i = 0; i < cycles; ++i) BuildAndRelease();
  const Census after = TakeCensus();
  Census::Kinds kept = after.kinds;
  // With 10 handles of a kind before and 13 after, 3 are kept. A kind missing from the second
  // census starts at 0 here, turns negative and is erased below.
  for (const auto& [kind, count] : before.kinds) kept[kind] -= count;
  std::erase_if(kept, [](const auto& entry) { return entry.second <= 0; });
  return kept;
}

}  // namespace zd::soak
