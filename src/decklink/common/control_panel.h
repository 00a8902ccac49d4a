// The driver's own program for setting up its cards.
#pragma once

#include "platform/com/result.h"

namespace zd::decklink {

// Starts it without waiting. kErrorFileNotFound when it is not installed.
HRESULT ShowDeckLinkControlPanel();

}  // namespace zd::decklink
