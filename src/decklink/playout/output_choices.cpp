/*
 * Fills a property tree with the choices that a card's output offers. DescribeAll removes the four
 * lists of an earlier call and builds them again from the attributes the card reports. Options for
 * connections and bypass carry a configuration item and the value to set it to, while those for
 * keying and idle output carry an id. The tables pair these ids with names and texts, and the two
 * name lookups read the same tables.
 */
#include "decklink/playout/output_choices.h"

#include "decklink/common/card_descriptions.h"
#include "decklink/common/card_queries.h"
#include "proptree/option_list.h"

#include <algorithm>

namespace zd::decklink::playout {
namespace {

constexpr std::wstring_view kIdle = L"idle";
constexpr std::wstring_view kBypass = L"bypass";
constexpr std::wstring_view kKeysInHd = L"support-hd";
constexpr std::wstring_view kAnd = L" & ";

template <class Id>
struct Choice {
  Id id;
  std::wstring_view name;
  std::wstring_view text;
};

// Disabled has to stay first, because KeyerModeName falls back to the first row.
constexpr Choice<Keying> kKeyingModes[] = {
    {Keying::Disabled, L"disable", L"Disable Keying"},
    {Keying::Internal, L"internal", L"Internal Keying"},
    {Keying::External, L"external", L"External Keying"},
    {Keying::Fill, L"fill", L"Fill for External Keying"},
    {Keying::Key, L"key", L"Key for External Keying"},
};
// These have no names, since they only become part of an option's text or are joined into a single
// option.
constexpr std::pair<uint32_t, std::wstring_view> kDigitalOutputs[] = {
    {kVideoSdi, L"SDI"}, {kVideoHdmi, L"HDMI"}, {kVideoOpticalSdi, L"Optical SDI"}};
constexpr Choice<uint32_t> kAnalogOutputs[] = {
    {kVideoComponent, L"component", L"Component"},
    {kVideoComposite, L"composite", L"Composite (Y Out)"},
    {kVideoSVideo, L"svideo", L"S-Video"},
};
constexpr Choice<IdleOutput> kIdleModes[] = {
    {IdleOutput::Black, L"black", L"Black"},
    {IdleOutput::LastFrame, L"last", L"Last Frame"},
    {IdleOutput::Desktop, L"desktop", L"Desktop"},
};
constexpr Choice<int64_t> kBypassModes[] = {
    {kBypassOff, L"disabled", L"Disable Bypass"},
    {kBypassOn, L"enabled", L"Enable Bypass"},
};

XMLNodePtr NewOptionList(XMLNodeImpl& root, std::wstring_view property) {
  return DescribeOptionList(root, property, {}, OptionSet::Fixed).entry;
}

void DescribeKeying(IUnknown* card, XMLNodeImpl& root) {
  // A card without the attributes interface gets no keying list, but one that merely lacks a keyer
  // does.
  if (!Query<IDeckLinkAttributes>(card)) return;
  const bool internal = HasFlag(card, Attribute::InternalKeying);
  const bool external = HasFlag(card, Attribute::ExternalKeying);

  const XMLNodePtr list = NewOptionList(root, kKeying);
  list->Set(kKeysInHd, HasFlag(card, Attribute::HdKeying));
  for (const auto& [keying, name, text] : kKeyingModes) {
    // Only the internal and external modes depend on the card; fill and key are listed in any
    // case.
    if ((keying == Keying::Internal && !internal) || (keying == Keying::External && !external)) {
      continue;
    }
    // Without a keyer the text changes but the name stays, so the value set below still names an
    // option.
    const bool noKeyer = keying == Keying::Disabled && !internal && !external;
    list->CreateChild(name, noKeyer ? L"Not Supported" : text)
        ->Set(kChoiceKeying, static_cast<int32_t>(keying));
  }
  root.Set(kKeying, KeyerModeName(Keying::Disabled));
}

// The digital outputs always play; the choice is among the analogue ones.
void DescribeLineOuts(IUnknown* card, XMLNodeImpl& root) {
  const auto outputs =
      static_cast<uint32_t>(ReadAttribute(card, Attribute::VideoOutputs).value_or(0));
  // An attribute that cannot be read counts as 0 too, and then there is no list.
  if (outputs == 0) return;
  std::wstring digital;
  for (const auto& [bit, text] : kDigitalOutputs) {
    if (outputs & bit) digital.append(text).append(kAnd);
  }

  const XMLNodePtr list = NewOptionList(root, kLineOut);
  const auto offer = [&](std::wstring_view name, std::wstring_view text, uint32_t connections) {
    // The first option offered becomes the value of the property.
    if (list->GetChildCount() == 0) root.Set(kLineOut, name);
    const XMLNodePtr option = list->CreateChild(name, text);
    option->Set(kChoiceItem, static_cast<uint32_t>(ConfigItem::VideoOutput));
    option->Set(kChoiceValue, connections);
    option->Set(kChoiceLineOut, connections);
  };
  // With SDI, HDMI, component and composite this offers "SDI & HDMI & Component" and "SDI & HDMI &
  // Composite (Y Out)", and the property becomes "component". The value holds the analogue bit
  // alone.
  for (const auto& [bit, name, text] : kAnalogOutputs) {
    if (outputs & bit) offer(name, digital + std::wstring(text), bit);
  }
  // Without analogue outputs the digital ones form one option that carries the whole mask. Each
  // text was added with a separator, so "SDI & HDMI & " loses its last three characters.
  if (list->GetChildCount() == 0 && !digital.empty()) {
    digital.resize(digital.size() - kAnd.size());
    offer(digital, digital, outputs);
  }
}

void DescribeBypass(IUnknown* card, XMLNodeImpl& root) {
  if (!HasFlag(card, Attribute::Bypass)) return;
  const XMLNodePtr list = NewOptionList(root, kBypass);
  for (const auto& [value, name, text] : kBypassModes) {
    const XMLNodePtr option = list->CreateChild(name, text);
    option->Set(kChoiceItem, static_cast<uint32_t>(ConfigItem::Bypass));
    option->Set(kChoiceValue, value);
  }
}

void DescribeIdle(IUnknown* card, XMLNodeImpl& root) {
  if (!HasFlag(card, Attribute::IdleOutput)) return;
  const XMLNodePtr list = NewOptionList(root, kIdle);
  for (const auto& [idle, name, text] : kIdleModes) {
    list->CreateChild(name, text)->Set(kChoiceIdle, static_cast<uint32_t>(idle));
  }
}

}  // namespace

void DescribeAll(IUnknown* card, XMLNodeImpl& root) {
  // The old lists go first, because the functions below return early for a feature the card lacks
  // and would leave another card's choices standing.
  for (const std::wstring_view property : {kKeying, kLineOut, kBypass, kIdle}) {
    const AttributeInfo former = FindAttributeInfo(root, property);
    if (former.entry) former.description->RemoveChild(*former.entry);
  }
  DescribeKeying(card, root);
  DescribeLineOuts(card, root);
  DescribeDeckLinkDevice(card, root);
  DescribeBypass(card, root);
  DescribeIdle(card, root);
}

std::wstring_view KeyerModeName(Keying keying) {
  const auto* mode = std::ranges::find(kKeyingModes, keying, &Choice<Keying>::id);
  return (mode == std::end(kKeyingModes) ? kKeyingModes : mode)->name;
}

std::wstring_view AnalogOutputName(uint32_t connections) {
  // Compares the whole mask and not its bits, so component and composite together match no row.
  const auto* output = std::ranges::find(kAnalogOutputs, connections, &Choice<uint32_t>::id);
  return output == std::end(kAnalogOutputs) ? std::wstring_view() : output->name;
}

}  // namespace zd::decklink::playout
