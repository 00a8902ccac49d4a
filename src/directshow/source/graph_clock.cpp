#include "directshow/source/graph_clock.h"

#include "foundation/text.h"

namespace zd {
namespace {

ComPtr<IReferenceClock> ClockObject(std::wstring_view text) {
  CLSID classId{};
  ComPtr<IReferenceClock> clock;
  if (FAILED(CLSIDFromString(std::wstring(text).c_str(), &classId)) ||
      FAILED(CoCreate(classId, clock, CLSCTX_ALL))) {
    return nullptr;
  }
  return clock;
}

}  // namespace

void ApplyGraphClock(CIngrixChain& chain, std::wstring_view choice) {
  IGraphBuilder* graph = chain.Graph();
  const auto filter = Query<IMediaFilter>(graph);
  if (choice.empty() || !filter) return;
  if (EqualsNoCase(choice, L"NULL")) {
    filter->SetSyncSource(nullptr);
  } else if (EqualsNoCase(choice, L"Default")) {
    graph->SetDefaultSyncSource();
  } else {
    const auto clock = choice.front() == L'{'
                           ? ClockObject(choice)
                           : Query<IReferenceClock>(chain.FindFilterByName(std::wstring(choice)));
    if (clock) filter->SetSyncSource(clock.Get());
  }
}

}  // namespace zd
