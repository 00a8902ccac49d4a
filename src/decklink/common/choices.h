// Applying a client's choice to a card. A choice is a node of the property tree that says in its
// attributes what to tell the card.
#pragma once

#include "proptree/node.h"

namespace zd::decklink {

// A configuration item and its number. A negative number must be written as a signed value.
inline constexpr std::wstring_view kChoiceItem = L"bmd-id";
inline constexpr std::wstring_view kChoiceValue = L"bmd-int";
// Given to the item before kChoiceValue.
inline constexpr std::wstring_view kChoiceFirstValue = L"bmd-int-ex";
// The audio connection that goes with a video connection.
inline constexpr std::wstring_view kChoiceAudioItem = L"bmd-id-2";
inline constexpr std::wstring_view kChoiceAudioValue = L"bmd-int-2";
// A Keying.
inline constexpr std::wstring_view kChoiceKeying = L"keying-id";
inline constexpr Setting<int32_t> kChoiceKeyingLevel{L"keying-level", 255};
// An IdleOutput.
inline constexpr std::wstring_view kChoiceIdle = L"idle-id";

// Whether the configuration is written to the driver's preferences.
inline constexpr Setting<bool> kPersistConfig{L"bmd.persist_config", true};

// With the negative ones the card's keyer is off and the output carries one half of the signal.
enum class Keying : int32_t { Key = -2, Fill = -1, Disabled = 0, Internal = 1, External = 2 };

// The card may be any of its interfaces. Answers the result of the last setting that was made, and
// E_NOINTERFACE when none was.
HRESULT SelectInputById(IUnknown* card, const XMLNodeImpl& choice);

// Applies the option that describes this value of a property, or its current value when none is
// given. kErrorFileNotFound when there is no such option.
HRESULT FindDeviceById(IUnknown* card, const XMLNodeImpl& root, std::wstring_view property,
                       std::wstring_view value = {});

}  // namespace zd::decklink
