// Starting and closing a live source, and giving it a receiver. Arguments marked ? may be null.
#pragma once

#include "declare.h"
#include "media_types.h"

namespace zd {

// In rising order: from WaitingForSignal on, the device has been started.
enum class ObjectState : int32_t { Closed, Stopped, WaitingForSignal, Capturing };

}  // namespace zd

// A receiver is any object that answers IMReceiver_I.
ZD_INTERFACE(IMObject_I, IUnknown, "4F366A00-473F-4AD5-A5C2-428FE0C8E03E") {
  // E_UNEXPECTED when no device is selected.
  STDMETHOD(StartObject)(IUnknown* receiver /*?*/) = 0;
  STDMETHOD(CloseObject)() = 0;
  // With keepOpen the DirectShow source does not tell the old receiver that its input has ended.
  STDMETHOD(SetObjectReceiver)(IUnknown* receiver /*?*/, BOOL keepOpen) = 0;
  // The formats that readers get.
  STDMETHOD(GetObjectProps)(zd::VideoProps* video /*?*/, zd::AudioProps* audio /*?*/) = 0;
  // Only the DirectShow source answers this.
  STDMETHOD(GetObjectState)(zd::ObjectState* state /*?*/, IUnknown** receiver /*?*/) = 0;
  // The driver's own object: a card's input, or a filter by its name (none: the graph).
  STDMETHOD(GetInnerObject)(BSTR name /*?*/, IUnknown** object) = 0;
};

// The part of the DirectShow source that joins its inputs' pictures and sound into frames.
ZD_INTERFACE(IMPacker_I, IMObject_I, "5F367A21-473F-4AD5-A5C2-428FE0C8E03E") {
  // The source and the name are what the receiver is told that frames come from. With a second
  // object, only that object may end the input. Without packing a lone input passes unchanged.
  STDMETHOD(SetPackerSource)(BOOL packing, IUnknown* source /*?*/, IUnknown* second /*?*/,
                             BSTR name /*?*/) = 0;
  // Announces the format of an input ahead of its first frame.
  STDMETHOD(SetPackerFormat)(BSTR input, const zd::AVProps* props) = 0;
};
