// The names under which a deck's codes appear in events.
#pragma once

#include "platform/decklink/deck_control.h"

namespace zd::decklink::capture {

// Each has a text for codes that it does not know.
const wchar_t* DeckStateText(DeckState state);
const wchar_t* DeckErrorText(DeckError error);
const wchar_t* DeckEventText(DeckEvent event);

}  // namespace zd::decklink::capture
