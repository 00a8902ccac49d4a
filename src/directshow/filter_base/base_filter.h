// What every DirectShow filter does alike: its state, its clock and its place in a graph. An heir
// lists IBaseFilter, IMediaFilter and IPersist in its interface map.
#pragma once

#include "directshow/filter_base/enumerators.h"
#include "foundation/locked_ptr.h"
#include "foundation/media_time.h"
#include "platform/com/object.h"

#include <string>

namespace zd {

class CBaseFilter : public ComObjectRoot, public IBaseFilter {
 public:
  STDMETHODIMP GetClassID(CLSID* id) override;
  STDMETHODIMP Stop() override;
  STDMETHODIMP Pause() override;
  STDMETHODIMP Run(REFERENCE_TIME start) override;
  STDMETHODIMP GetState(DWORD milliseconds, FILTER_STATE* state) override;
  STDMETHODIMP SetSyncSource(IReferenceClock* clock) override;
  STDMETHODIMP GetSyncSource(IReferenceClock** clock) override;
  STDMETHODIMP EnumPins(IEnumPins** pins) override;
  STDMETHODIMP FindPin(LPCWSTR id, IPin** pin) override;
  STDMETHODIMP QueryFilterInfo(FILTER_INFO* info) override;
  STDMETHODIMP JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
  STDMETHODIMP QueryVendorInfo(LPWSTR*) override { return E_NOTIMPL; }

  // None of these takes the filter lock, so streaming threads may call them.
  FILTER_STATE State() const { return state_; }
  // Not counted: the graph owns its filters.
  IFilterGraph* Graph() const { return graph_; }
  // The clock's time since the start that Run gave. Nothing without a clock, or until the first
  // Run after a stop.
  std::optional<int64_t> StreamTime() const;
  // S_FALSE outside a graph.
  HRESULT NotifyEvent(long code, LONG_PTR param1, LONG_PTR param2) const;

 protected:
  explicit CBaseFilter(REFCLSID classId) : classId_(classId) {}
  ~CBaseFilter() = default;

  virtual PinList Pins() = 0;

  // The hooks run under the filter lock. The state moves one step at a time, always through Paused.

  // A failure leaves the old state.
  virtual HRESULT BeforeStateChange(FILTER_STATE /*from*/, FILTER_STATE /*to*/) { return S_OK; }
  virtual void AfterStateChange(FILTER_STATE /*from*/, FILTER_STATE /*to*/) {}
  // Graph() is the new graph, or null on leaving. A failure leaves the filter outside any graph.
  virtual HRESULT OnGraphChanged() { return S_OK; }

 private:
  HRESULT ChangeState(FILTER_STATE wanted, int64_t start);
  HRESULT Step(FILTER_STATE to, int64_t start);
  void SetGraph(IFilterGraph* graph, std::wstring_view name);

  const CLSID classId_;
  CRWSynchroLiteCS filterLock_;
  std::wstring name_;
  std::atomic<FILTER_STATE> state_ = State_Stopped;
  std::atomic<int64_t> start_ = kNoTime;
  std::atomic<IFilterGraph*> graph_ = nullptr;
  std::atomic<IMediaEventSink*> eventSink_ = nullptr;
  LockedPtr<IReferenceClock> clock_;
};

// Writes a name into the field of a FILTER_INFO or PIN_INFO, cut to fit.
void CopyName(std::wstring_view name, std::span<wchar_t> field);
// Hands a text to a caller, who frees it with CoTaskMemFree.
HRESULT CopyToTaskMemory(std::wstring_view text, wchar_t** out);

}  // namespace zd
