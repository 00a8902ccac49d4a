/*
 * Carries a filter through its states and in and out of a graph, calling the heir's hooks on the
 * way. State changes and graph changes run under the filter lock. The state, the start time, the
 * graph and the event sink are atomics, so streaming threads can read them while a hook holds that
 * lock.
 */
#include "directshow/filter_base/base_filter.h"

#include "platform/com/bstr.h"
#include "platform/com/handle.h"

namespace zd {

HRESULT CBaseFilter::GetClassID(CLSID* id) {
  RETURN_HR_IF_NULL(E_INVALIDARG, id);
  *id = classId_;
  return S_OK;
}

HRESULT CBaseFilter::Stop() { return ChangeState(State_Stopped, kNoTime); }

HRESULT CBaseFilter::Pause() { return ChangeState(State_Paused, kNoTime); }

HRESULT CBaseFilter::Run(REFERENCE_TIME start) { return ChangeState(State_Running, start); }

// Running from Stopped takes two steps, to Paused and then to Running, and stopping a running
// filter goes the same way back. If the second step fails, the filter stays Paused. Asking for the
// present state succeeds without calling a hook.
HRESULT CBaseFilter::ChangeState(FILTER_STATE wanted, int64_t start) try {
  std::scoped_lock lock(filterLock_);
  RETURN_HR_IF(S_OK, state_ == wanted);
  if (state_ != State_Paused) RETURN_IF_FAILED(Step(State_Paused, start));
  return wanted == State_Paused ? S_OK : Step(wanted, start);
}
CATCH_RETURN()

HRESULT CBaseFilter::Step(FILTER_STATE to, int64_t start) {
  const FILTER_STATE from = state_;
  RETURN_IF_FAILED(BeforeStateChange(from, to));
  // A pause keeps the old start, so stream time goes on counting; a stop stores kNoTime and ends
  // it. The start is written before the state, so a thread that sees Running finds its start in
  // place.
  if (to != State_Paused) start_ = start;
  state_ = to;
  AfterStateChange(from, to);
  return S_OK;
}

HRESULT CBaseFilter::GetState(DWORD, FILTER_STATE* state) {
  RETURN_HR_IF_NULL(E_POINTER, state);
  *state = state_;
  return S_OK;
}

HRESULT CBaseFilter::SetSyncSource(IReferenceClock* clock) {
  clock_.Assign(clock);
  return S_OK;
}

HRESULT CBaseFilter::GetSyncSource(IReferenceClock** clock) { return clock_.Get().CopyTo(clock); }

HRESULT CBaseFilter::EnumPins(IEnumPins** pins) try {
  return MakePinEnumerator(Pins()).CopyTo(pins);
}
CATCH_RETURN()

HRESULT CBaseFilter::FindPin(LPCWSTR id, IPin** pin) try {
  RETURN_HR_IF(E_POINTER, !id || !pin);
  *pin = nullptr;
  for (const auto& candidate : Pins()) {
    wchar_t* text = nullptr;
    RETURN_IF_FAILED(candidate->QueryId(&text));
    // The temporary owner frees the text that QueryId allocated once the comparison is done,
    // whether or not it matches.
    if (TextView(CoTaskMemPtr<wchar_t>(text).get()) == id) return candidate.CopyTo(pin);
  }
  return VFW_E_NOT_FOUND;
}
CATCH_RETURN()

HRESULT CBaseFilter::QueryFilterInfo(FILTER_INFO* info) {
  RETURN_HR_IF_NULL(E_INVALIDARG, info);
  std::scoped_lock lock(filterLock_);
  CopyName(name_, info->achName);
  return ComPtr(Graph()).CopyTo(&info->pGraph);
}

HRESULT CBaseFilter::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) try {
  std::scoped_lock lock(filterLock_);
  // A filter must leave its graph before it joins another; leaving, with a null graph, is let
  // through at any time.
  RETURN_HR_IF(E_FAIL, graph && Graph());
  SetGraph(graph, graph ? TextView(name) : L"");
  const HRESULT result = OnGraphChanged();
  if (FAILED(result)) SetGraph(nullptr, L"");
  return result;
}
CATCH_RETURN()

void CBaseFilter::SetGraph(IFilterGraph* graph, std::wstring_view name) {
  name_ = name;
  graph_ = graph;
  // The reference from the query ends with this statement, so the sink lives only as long as the
  // graph, and leaving the graph must clear it.
  eventSink_ = Query<IMediaEventSink>(graph).Get();
}

std::optional<int64_t> CBaseFilter::StreamTime() const {
  const auto clock = clock_.Get();
  const int64_t start = start_;
  REFERENCE_TIME now = 0;
  if (!clock || start == kNoTime || FAILED(clock->GetTime(&now))) return std::nullopt;
  // With a start of 1,000 and a clock at 1,500 this gives 500; before the start is reached the
  // result is negative.
  return now - start;
}

HRESULT CBaseFilter::NotifyEvent(long code, LONG_PTR param1, LONG_PTR param2) const {
  IMediaEventSink* sink = eventSink_;
  return sink ? sink->Notify(code, param1, param2) : S_FALSE;
}

void CopyName(std::wstring_view name, std::span<wchar_t> field) {
  // The copy returns the number of characters written, which is where the terminator goes: 200
  // characters into a field of 128 leave 127 and a null at index 127. The field must not be empty.
  field[name.copy(field.data(), field.size() - 1)] = L'\0';
}

HRESULT CopyToTaskMemory(std::wstring_view text, wchar_t** out) {
  RETURN_HR_IF_NULL(E_POINTER, out);
  const size_t length = text.size() + 1;
  *out = static_cast<wchar_t*>(CoTaskMemAlloc(length * sizeof(wchar_t)));
  RETURN_HR_IF_NULL(E_OUTOFMEMORY, *out);
  CopyName(text, {*out, length});
  return S_OK;
}

}  // namespace zd
