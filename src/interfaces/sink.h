// The control interface of the filter that ends every DirectShow capture graph.
#pragma once

#include "declare.h"

// Not registered: the capture chain creates the filter directly.
inline constexpr CLSID CLSID_MSink = zd::MakeGuid("21AFEE0C-F30E-4D29-B496-1DA4DA212A84");

ZD_INTERFACE(IMSinkDS, IUnknown, "82503DDF-C56C-4AB9-BBC8-63F4F1A93CF2") {
  // The receiver answers IMReceiver_I; the source is what it is told that frames come from, by
  // default the filter. Either may be null. The filter holds a reference to both until they are
  // replaced; on return no other thread is inside the old receiver. With allowDefault, a filter
  // that joins a graph without a receiver gets the core's.
  STDMETHOD(SetReceiver)(IUnknown* receiver, IUnknown* source, BOOL allowDefault) = 0;
};
