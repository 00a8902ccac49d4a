// The choices that a card's output offers, as options of the renderer's properties.
#pragma once

#include "decklink/common/choices.h"

namespace zd::decklink::playout {

inline constexpr std::wstring_view kKeying = L"keying";
inline constexpr std::wstring_view kLineOut = L"line-out";
// In an option of kLineOut: its connections.
inline constexpr std::wstring_view kChoiceLineOut = L"line-out-id";

// Describes keying, connections, bypass and idle output anew, as far as the card has them. Keying
// becomes disabled, and each connection the first of its options.
void DescribeAll(IUnknown* card, XMLNodeImpl& root);

std::wstring_view KeyerModeName(Keying keying);
// Empty for anything but one analogue connection.
std::wstring_view AnalogOutputName(uint32_t connections);

}  // namespace zd::decklink::playout
