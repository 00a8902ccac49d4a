// The owning type of a VARIANT. An array of them can be passed as an array of VARIANTs.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"

namespace zd {

class Variant : public VARIANT {
 public:
  Variant() { VariantInit(this); }
  explicit Variant(std::wstring_view text) {
    bstrVal = Bstr(text).Detach();
    vt = VT_BSTR;
  }
  explicit Variant(IUnknown* object) {
    punkVal = ComPtr<IUnknown>(object).Detach();
    vt = VT_UNKNOWN;
  }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  ~Variant() { VariantClear(this); }

  // Empty unless the value is a string.
  std::wstring_view Text() const { return TextView(vt == VT_BSTR ? bstrVal : nullptr); }

  // Empties the value and offers it as an out argument.
  VARIANT* Put() {
    VariantClear(this);
    return this;
  }
};

static_assert(sizeof(Variant) == sizeof(VARIANT));

}  // namespace zd
