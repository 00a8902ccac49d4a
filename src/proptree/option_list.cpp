#include "proptree/option_list.h"

#include "proptree/markup.h"

namespace zd {
namespace {

XMLNodePtr EmptyEntry(XMLNodeImpl& node, std::wstring_view attribute) {
  XMLNodePtr entry = attribute.empty() ? nullptr : EnsureAttributeInfo(node, attribute);
  if (entry) entry->Clear();
  return entry;
}

std::wstring_view TypeOf(OptionSet set) {
  return set == OptionSet::Fixed ? L"option_fixed" : L"option";
}

}  // namespace

OptionList DescribeOptionList(XMLNodeImpl& node, std::wstring_view attribute,
                              const std::vector<Option>& options, OptionSet set) {
  OptionList list{EmptyEntry(node, attribute)};
  if (!list.entry) return list;
  for (const auto& [value, help] : options) {
    const auto text = help.empty() ? std::nullopt : std::optional<std::wstring_view>(help);
    list.options.push_back(list.entry->AddChildAtPath(value, text));
  }
  list.entry->Set(kInfoType, TypeOf(set));
  return list;
}

XMLNodePtr DescribeOptionValues(XMLNodeImpl& node, std::wstring_view attribute,
                                std::span<const std::wstring_view> values, OptionSet set) {
  XMLNodePtr entry = EmptyEntry(node, attribute);
  if (!entry) return nullptr;
  if (!values.empty()) {
    std::wstring joined(values.front());
    for (const std::wstring_view value : values.subspan(1)) joined.append(L"|").append(value);
    entry->Set(kInfoValues, joined);
  }
  entry->Set(kInfoType, TypeOf(set));
  return entry;
}

XMLNodePtr DescribeTyped(XMLNodeImpl& node, std::wstring_view attribute, std::wstring_view type,
                         std::wstring_view help) {
  XMLNodePtr entry = EnsureAttributeInfo(node, attribute);
  if (entry) {
    entry->Set(kInfoType, type);
    entry->SetText(help);
  }
  return entry;
}

std::vector<std::wstring> OptionsOf(const XMLNodeImpl& node, std::wstring_view attribute) {
  std::vector<std::wstring> options;
  if (attribute.empty()) return options;
  const std::wstring values =
      FindAttributeInfo(node, attribute).Item(InfoKind::Values).value_or(L"");

  const std::wstring_view separators = values.find(L'|') != values.npos ? L"|" : L" \t\r\n;,";
  const auto separates = [&](wchar_t c) { return separators.find(c) != separators.npos; };
  for (std::wstring_view rest = values; !rest.empty(); TakeWhile(rest, separates)) {
    options.emplace_back(TakeWhile(rest, std::not_fn(separates)));
  }
  return options;
}

}  // namespace zd
