#include "framework/object_props.h"

namespace zd {

ComPtr<IZDProps> QueryProps(IUnknown* object) {
  auto props = Query<IZDProps>(object);
  return props ? props : Query<IZDProps>(object, IID_IZDPropsAlias);
}

HRESULT SetObjectProps(IUnknown* object, const wchar_t* name, const wchar_t* value) {
  const auto props = QueryProps(object);
  RETURN_HR_IF_NULL(object ? E_NOINTERFACE : E_POINTER, props);
  return props->SetProperty(Bstr(name).Get(), Bstr(value).Get());
}

HRESULT GetObjectProps(IUnknown* object, const wchar_t* name, Bstr& value) {
  const auto props = QueryProps(object);
  RETURN_HR_IF_NULL(object ? E_NOINTERFACE : E_POINTER, props);
  return props->GetProperty(Bstr(name).Get(), value.Put());
}

void CopyObjectProps(IUnknown* source, IUnknown* target) {
  const auto from = QueryProps(source);
  const auto to = QueryProps(target);
  int32_t count = 0;
  if (!from || !to || FAILED(from->GetPropertyCount(nullptr, &count))) return;

  for (int32_t i = 0; i < count; ++i) {
    Bstr name, value;
    BOOL isNode = FALSE;
    if (SUCCEEDED(from->GetPropertyAt(nullptr, i, name.Put(), value.Put(), &isNode)) && !isNode) {
      to->SetProperty(name.Get(), value.Get());
    }
  }
}

}  // namespace zd
