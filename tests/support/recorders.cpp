#include "tests/support/recorders.h"

#include "foundation/text.h"
#include "platform/com/bstr.h"

#include <algorithm>

namespace zd::test {

ComPtr<IConnectionPoint> EventRecorder::PointOf(IUnknown* source) const {
  const auto container = Query<IConnectionPointContainer>(source);
  if (!container) throw ComError(E_NOINTERFACE);
  ComPtr<IConnectionPoint> point;
  ThrowIfFailed(container->FindConnectionPoint(answers_.at(0), point.Put()));
  return point;
}

DWORD EventRecorder::Advise(IUnknown* source) {
  DWORD cookie = 0;
  ThrowIfFailed(PointOf(source)->Advise(this, &cookie));
  return cookie;
}

HRESULT EventRecorder::Unadvise(IUnknown* source, DWORD cookie) {
  return PointOf(source)->Unadvise(cookie);
}

HRESULT EventRecorder::QueryOtherInterface(REFIID id, void** out) {
  RETURN_HR_IF(E_NOINTERFACE, std::ranges::find(answers_, id) == answers_.end());
  return QueryInterface(IID_IDispatch, out);
}

HRESULT EventRecorder::Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                              VARIANT*, EXCEPINFO*, UINT*) {
  RETURN_HR_IF(DISP_E_MEMBERNOTFOUND, member != kDispIdOnEvent || flags != DISPATCH_METHOD);
  RETURN_HR_IF(DISP_E_BADPARAMCOUNT, parameters->cArgs != 4);
  const VARIANT* arguments = parameters->rgvarg;
  RETURN_HR_IF(DISP_E_TYPEMISMATCH, arguments[0].vt != VT_UNKNOWN);
  const auto text = [&](int index) {
    return std::wstring(
        TextView(arguments[index].vt == VT_BSTR ? arguments[index].bstrVal : nullptr));
  };

  const RecordedEvent event{text(3), text(2), text(1), arguments[0].punkVal, GetCurrentThreadId()};
  Add(event);
  if (onEvent) onEvent(event);
  return S_OK;
}

HRESULT ReceiverRecorder::Receive(BSTR input, IUnknown*, IUnknown* frame) {
  frames.Add(frame);
  Add(Format(L"Receive(%ws)", TextView(input).data()));
  return S_OK;
}

HRESULT ReceiverRecorder::EndOfInput(BSTR input, IUnknown*, uint32_t flag) {
  Add(Format(L"EndOfInput(%ws, %u)", TextView(input).data(), flag));
  return S_OK;
}

HRESULT ReceiverRecorder::FlushInput(BSTR input, IUnknown*, BOOL begin) {
  Add(Format(L"FlushInput(%ws, %d)", TextView(input).data(), begin));
  return S_OK;
}

}  // namespace zd::test
