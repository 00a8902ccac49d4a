// What a device publishes about a card in its property tree. The card may be any of its interfaces.
#pragma once

#include "proptree/node.h"

namespace zd::decklink {

inline constexpr std::wstring_view kLineIn = L"line-in";
inline constexpr std::wstring_view kDeviceId = L"device_id";

// For a card without a persistent identifier it removes the attribute and answers
// kErrorNotSupported.
HRESULT SetDeviceIdProp(IUnknown* card, XMLNodeImpl& node, std::wstring_view path = kDeviceId);

// The next two describe each pair of a video and an audio connection as a choice (see choices.h),
// in place of what was described before. They answer E_NOINTERFACE for a card without attributes
// and kErrorNotSupported for one without video inputs.

// As the list kLineIn below a card's entry in a device list, with its first pair selected.
HRESULT DescribeLineIns(IUnknown* card, XMLNodeImpl& entry);
// As the options of the property kLineIn, which is set to the first.
HRESULT DescribeDeckLinkDevice(IUnknown* card, XMLNodeImpl& root);

}  // namespace zd::decklink
