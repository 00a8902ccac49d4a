// The interfaces that frames are handed to. Arguments marked ? may be null.
#pragma once

#include "frame.h"

// A renderer's input.
ZD_INTERFACE(IZDReceiver, IUnknown, "CD799F87-3FD4-4237-92D4-D187B588D999") {
  // S_FALSE when the renderer's queue refused the frame. The time-out, in 100-ns units, limits the
  // AJA renderer's wait for room. The hints are an attribute list that may hold "crop", "rotate"
  // and "mirror" for this frame.
  STDMETHOD(ReceiveFrame)(IMFrame_I* frame, int64_t timeout, BSTR hints /*?*/) = 0;
};

// What stands downstream of a source, with any number of named inputs.
ZD_INTERFACE(IMReceiver_I, IUnknown, "4F367A10-473F-4AD5-A5C2-428FE0C8E03E") {
  STDMETHOD(Receive)(BSTR input /*?*/, IUnknown* source /*?*/, IUnknown* frame) = 0;
  STDMETHOD(EndOfInput)(BSTR input /*?*/, IUnknown* source /*?*/, uint32_t flag) = 0;
  STDMETHOD(FlushInput)(BSTR input /*?*/, IUnknown* source /*?*/, BOOL begin) = 0;
};
