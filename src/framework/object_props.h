// The properties of any object that answers IZDProps under either of its identifiers.
#pragma once

#include "interfaces/props.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"

namespace zd {

ComPtr<IZDProps> QueryProps(IUnknown* object);

// E_POINTER without an object, E_NOINTERFACE when it has no properties. Texts may be null.
HRESULT SetObjectProps(IUnknown* object, const wchar_t* name, const wchar_t* value);
HRESULT GetObjectProps(IUnknown* object, const wchar_t* name, Bstr& value);

// The attributes of the source's root; its nodes, and whatever fails, are passed over.
void CopyObjectProps(IUnknown* source, IUnknown* target);

}  // namespace zd
