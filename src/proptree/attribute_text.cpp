/*
 * Reads attribute text into a node and writes a node's attributes back as text. SetAttributesText
 * pulls pairs from AttributeTextReader until there are none and hands each to Apply, which picks
 * the way to set it. The pairs are views into the caller's text, which must outlive them.
 */
#include "proptree/attribute_text.h"

#include "proptree/markup.h"

#include <algorithm>

namespace zd {
namespace {

bool Apply(XMLNodeImpl& node, const AttributeTextReader::Pair& pair,
           const AttributeTextOptions& options) {
  if (!pair.value) return options.bareNames && node.SetAttribute(pair.name, L"");
  if (options.paths) return node.Set(pair.name, *pair.value);

  const bool keep = options.mode == MergeMode::KeepExisting;
  node.SetAttribute(pair.name, *pair.value, keep ? IfPresent::Keep : IfPresent::Replace);
  // A kept attribute counts as named too; a pair such as "=1" does not.
  return !pair.name.empty();
}

}  // namespace

std::optional<AttributeTextReader::Pair> AttributeTextReader::Next() {
  TakeWhile(rest_, IsMarkupSpace);
  if (rest_.empty()) return std::nullopt;

  const auto name = TakeWhile(rest_, [](wchar_t c) { return c != L'=' && !IsMarkupSpace(c); });
  TakeWhile(rest_, IsMarkupSpace);
  if (!rest_.starts_with(L'=')) return Pair{name, std::nullopt};

  rest_.remove_prefix(1);
  TakeWhile(rest_, IsMarkupSpace);
  // A name whose "=" ends the text is dropped. Since blanks after "=" were skipped, "a= b=1" gives
  // a the value "b=1".
  if (rest_.empty()) return std::nullopt;
  return Pair{name, TakeValue()};
}

std::wstring_view AttributeTextReader::TakeValue() {
  const wchar_t quote = rest_.front();
  if (!IsQuote(quote)) return TakeWhile(rest_, [](wchar_t c) { return !IsMarkupSpace(c); });

  rest_.remove_prefix(1);
  const auto value = TakeWhile(rest_, [quote](wchar_t c) { return c != quote; });
  // Without a closing quote the value runs to the end of the text.
  if (!rest_.empty()) rest_.remove_prefix(1);
  return value;
}

bool SetAttributesText(XMLNodeImpl& node, std::wstring_view text,
                       const AttributeTextOptions& options) {
  // Checked before the clearing, so an empty text removes nothing, even with ClearFirst.
  if (text.empty()) return false;
  if (options.mode == MergeMode::ClearFirst) node.RemoveAllAttributes();

  bool any = false;
  for (AttributeTextReader reader(text); const auto pair = reader.Next();) {
    any |= Apply(node, *pair, options);
  }
  return any;
}

void WriteAttribute(std::wstring& out, std::wstring_view name, std::wstring_view value) {
  const wchar_t quote = value.find(L'\'') == value.npos ? L'\'' : L'"';
  out.append(L" ").append(name).append(L"=").push_back(quote);
  // Changes something only when the value has both kinds: say "it's" is written as "say 'it's'".
  std::ranges::replace_copy(value, std::back_inserter(out), quote, L'\'');
  out.push_back(quote);
}

std::wstring GetAttributesXML(const XMLNodeImpl& node) {
  std::wstring out;
  for (const auto& [name, text] : node.Attributes()) WriteAttribute(out, name, text);
  return out;
}

}  // namespace zd
