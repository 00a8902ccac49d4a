// Tells a card's own DirectShow filters from other devices.
#pragma once

#include <string_view>

namespace zd::decklink {

// For the path or moniker text of such a filter, its position (0 to 15) among the filters of its
// kind; otherwise -1.
int IsDecklinkDevicePath(std::wstring_view path);

}  // namespace zd::decklink
