// Tells a card's own DirectShow filters from other devices.
#pragma once

#include <string_view>

namespace zd::decklink {

// For the path or moniker text of such a filter, its position (0 to 15) among the filters of its
// kind; otherwise -1.
int IsDecklinkDevicePath(std::wstring_view path);

// The same for video and audio capture filters only; the position is the number of the card.
int DSDeckLinkIndexFromName(std::wstring_view moniker);

}  // namespace zd::decklink
