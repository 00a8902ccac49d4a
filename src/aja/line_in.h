// The kinds of input that a live source offers: its "line-in" options, their entries in the device
// list, and the choice that is kept for each card entry.
#pragma once

#include "platform/ntv2/card.h"
#include "proptree/node.h"

namespace zd::aja {

struct LineIn {
  std::wstring_view id;
  std::wstring_view name;
  ntv2::InputSource input;  // Sdi1 stands for the channel's own SDI input.
};

// In the order in which they are listed, and searched for a signal.
inline constexpr LineIn kLineIns[] = {
    {L"sdi", L"SDI Video & Audio", ntv2::InputSource::Sdi1},
    {L"hdmi", L"HDMI Video & Audio", ntv2::InputSource::Hdmi},
    {L"analog", L"Analogue Video & Audio", ntv2::InputSource::Analog},
};

using LineIns = std::vector<const LineIn*>;

LineIns SupportedLineIns(ntv2::INtv2Card& card);

// The line-in that an input belongs to.
const LineIn& LineInOf(ntv2::InputSource input);

// Fills the "line-in" list of an entry of the device list.
void BuildLineIns(XMLNodeImpl& entry, const LineIns& lineIns);
// Describes the "line-in" property and sets it to its first option.
void PublishLineInOptions(XMLNodeImpl& settings, const LineIns& lineIns);

// What a value of the property, or else its current one, selects among the options. May be null.
const LineIn* FindLineInOption(const XMLNodeImpl& settings, std::wstring_view value = {});
// What a node of the configuration asks for: by its input code, else by its name, else SDI.
const LineIn* FindConfiguredLineIn(const XMLNodeImpl& config);

std::optional<std::wstring> AJALoadLineInSetting(const std::wstring& entryName);
void AJASaveLineInSetting(const std::wstring& entryName, const std::wstring& id);

}  // namespace zd::aja
