// The events of the DeckLink and AJA live sources. A client finds a connection point through
// IConnectionPointContainer and advises a sink; the sink joins the list of the first interface
// below that it answers, whichever point it was advised on.
//
// Sinks are called on a thread of the source. When the property "object::events.use_window" is true
// at the time of Advise, they are called on the advising thread, which must dispatch its messages.
#pragma once

#include "declare.h"

namespace zd {

// IDispatch::Invoke with OnEvent(BSTR channel, BSTR name, BSTR parameter, IUnknown* object). As
// always, the arguments are stored last to first. The object may be null.
inline constexpr DISPID kDispIdOnEvent = 1;

}  // namespace zd

ZD_INTERFACE(IMEvents, IDispatch, "4F365161-473F-4AD5-A5C2-428FE0C8E03E") {};

// Accepted, but never called.
ZD_INTERFACE(IFrameEventSink, IDispatch, "4F365172-473F-4AD5-A5C2-428FE0C8E03E") {};

// Gets the same events as IMEvents, and gets them first.
ZD_INTERFACE(IObjectEventSink, IDispatch, "4F365171-473F-4AD5-A5C2-428FE0C8E03E") {};
