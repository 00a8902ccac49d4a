/*
 * Translates between the fixed table of line-ins and the places where a choice is stored: the
 * device list, the "line-in" property, configuration nodes and the registry. Nodes carry the
 * numeric input code beside the id, and lookups go by that code, so whatever writes a node and
 * whatever reads it must agree on the numbering. Lookups return pointers into the constant table,
 * or null when nothing matches.
 */
#include "aja/line_in.h"

#include "aja/maps.h"
#include "aja/settings.h"
#include "foundation/text.h"
#include "framework/device_list_impl.h"
#include "platform/com/registry_key.h"
#include "proptree/option_list.h"

#include <algorithm>

namespace zd::aja {
namespace {

constexpr std::wstring_view kInputCode = L"ntv2_input";
constexpr std::wstring_view kId = L"id";
constexpr wchar_t kSettingsKey[] = L"Software\\Tarvelle\\Zandura\\ZDLive\\AJA\\";

template <class Test>
const LineIn* FindLineIn(Test test) {
  const LineIn* const found = std::ranges::find_if(kLineIns, test);
  return found == std::end(kLineIns) ? nullptr : found;
}

const LineIn* FindByInput(ntv2::InputSource input) {
  // The table has a single SDI row, so every input with an SDI connector is folded into Sdi1
  // before the search.
  const ntv2::InputSource kind = SdiConnectorOf(input) ? ntv2::InputSource::Sdi1 : input;
  return FindLineIn([&](const LineIn& lineIn) { return lineIn.input == kind; });
}

void Describe(XMLNodeImpl& node, const LineIn& lineIn) {
  node.Set(kInputCode, static_cast<int32_t>(lineIn.input));
  node.Set(kId, lineIn.id);
}

}  // namespace

// The pointers lead into the constant table, so they stay valid after the card is closed.
LineIns SupportedLineIns(ntv2::INtv2Card& card) {
  LineIns supported;
  for (const LineIn& lineIn : kLineIns) {
    if (card.CanDoInputSource(lineIn.input)) supported.push_back(&lineIn);
  }
  return supported;
}

const LineIn& LineInOf(ntv2::InputSource input) {
  const LineIn* const found = FindByInput(input);
  // An input without a row counts as SDI, so there is always something to refer to.
  return found ? *found : kLineIns[0];
}

void BuildLineIns(XMLNodeImpl& entry, const LineIns& lineIns) {
  const XMLNodePtr list = entry.EnsureNode(kLineIn.key);
  for (const LineIn* lineIn : lineIns) {
    const XMLNodePtr node = list->CreateChild(kLineIn.key);
    node->Set(kDeviceName, lineIn->name);
    Describe(*node, *lineIn);
  }
  if (!lineIns.empty()) list->Set(kDeviceName, lineIns.front()->name);
}

void PublishLineInOptions(XMLNodeImpl& settings, const LineIns& lineIns) {
  std::vector<Option> options;
  for (const LineIn* lineIn : lineIns) {
    options.push_back({std::wstring(lineIn->id), std::wstring(lineIn->name)});
  }
  const OptionList list = DescribeOptionList(settings, kLineIn.key, options, OptionSet::Fixed);
  // This relies on the options coming back in the order in which they were passed, since option i
  // gets the code of line-in i.
  for (size_t i = 0; i < list.options.size(); ++i) Describe(*list.options[i], *lineIns[i]);
  if (!lineIns.empty()) settings.Set(kLineIn, lineIns.front()->id);
}

const LineIn* FindLineInOption(const XMLNodeImpl& settings, std::wstring_view value) {
  const XMLNodePtr option = SelectFrom(settings, kLineIn.key, value);
  const auto code = option ? option->Find<int32_t>(kInputCode) : std::nullopt;
  // Null both when nothing is selected and when the selected option has no code.
  return code ? FindByInput(static_cast<ntv2::InputSource>(*code)) : nullptr;
}

const LineIn* FindConfiguredLineIn(const XMLNodeImpl& config) {
  // A code wins over a name that says otherwise. If it matches no row the result is null, and the
  // name is not tried.
  if (const auto code = config.Find<int32_t>(kInputCode)) {
    return FindByInput(static_cast<ntv2::InputSource>(*code));
  }
  const std::wstring name = config.Get(kDeviceName, kLineIns[0].name);
  return FindLineIn([&](const LineIn& lineIn) { return EqualsNoCase(lineIn.name, name); });
}

std::optional<std::wstring> AJALoadLineInSetting(const std::wstring& entryName) {
  RegistryKey key;
  key.Create(HKEY_CURRENT_USER, kSettingsKey + entryName);
  return key.ReadText(std::wstring(kLineIn.key));
}

void AJASaveLineInSetting(const std::wstring& entryName, const std::wstring& id) {
  RegistryKey key;
  // An empty id is not written, so a choice saved earlier survives.
  if (id.empty() || FAILED(key.Create(HKEY_CURRENT_USER, kSettingsKey + entryName))) return;
  key.WriteText(std::wstring(kLineIn.key), id);
}

}  // namespace zd::aja
