/*
 * Converts each deck callback into an event name and one text parameter, and hands both to
 * FireDeckEvent, which the derived class supplies. Its result goes back to the driver. The
 * function-level try blocks keep exceptions from formatting or firing out of the driver's threads.
 */
#include "decklink/capture/deck_events.h"

#include "decklink/capture/deck_texts.h"
#include "foundation/text.h"
#include "interfaces/deck_control.h"
#include "media/timecode/timecode.h"
#include "proptree/attribute_text.h"

namespace zd::decklink::capture {

HRESULT DeckEvents::TimecodeUpdate(uint32_t timecode) try {
  const FrameTimecode at = TimecodeFromBcd(timecode);
  // Two digits per field: 1 hour, 2 minutes, 3 seconds and 4 frames give 01:02:03:04.
  return FireDeckEvent(kDeckTimecodeUpdate,
                       Format(L"%02d:%02d:%02d:%02d", at.hours, at.minutes, at.seconds, at.frames));
}
CATCH_RETURN()

HRESULT DeckEvents::VTRControlStateChanged(DeckState state, DeckError error) try {
  return FireDeckEvent(kDeckStateChanged, Format(L"new state=%ws, error=%ws", DeckStateText(state),
                                                 DeckErrorText(error)));
}
CATCH_RETURN()

HRESULT DeckEvents::DeckControlEventReceived(DeckEvent event, DeckError error) try {
  return FireDeckEvent(kDeckEventReceived,
                       Format(L"event=%ws, error=%ws", DeckEventText(event), DeckErrorText(error)));
}
CATCH_RETURN()

HRESULT DeckEvents::DeckControlStatusChanged(uint32_t flags, uint32_t mask) try {
  // The node joins no tree; it serves only to get the two values written as attribute text.
  const XMLNodePtr status = CreateNode(L"temp");
  status->Set(L"flags", flags);
  status->Set(L"mask", mask);
  return FireDeckEvent(kDeckStatusChanged, GetAttributesXML(*status));
}
CATCH_RETURN()

}  // namespace zd::decklink::capture
