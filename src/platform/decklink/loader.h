// The one way to the card driver.
#pragma once

#include "platform/decklink/card.h"

namespace zd::decklink {

// The driver's library is found through the iterator's class registration, but loaded without COM,
// once and for good. REGDB_E_CLASSNOTREG while it cannot be loaded; every call tries again.
// E_UNEXPECTED for a library without a class factory. Any thread may call.
HRESULT CreateDeckLinkIterator(IDeckLinkIterator** iterator);

}  // namespace zd::decklink
