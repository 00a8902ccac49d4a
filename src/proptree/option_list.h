// The lists of accepted values that a device publishes beside its properties.
#pragma once

#include "proptree/descriptions.h"

namespace zd {

struct Option {
  std::wstring value;
  std::wstring help;
};

enum class OptionSet { Open, Fixed };

struct OptionList {
  XMLNodePtr entry;                 // Its text is the help text of the property.
  std::vector<XMLNodePtr> options;  // In the order given, for the caller to add items to.
};

// Both replace what the attribute's entry held, and do nothing without an attribute name. The
// first makes an option node for each value, the second one "values" text.
OptionList DescribeOptionList(XMLNodeImpl& node, std::wstring_view attribute,
                              const std::vector<Option>& options, OptionSet set);
XMLNodePtr DescribeOptionValues(XMLNodeImpl& node, std::wstring_view attribute,
                                std::span<const std::wstring_view> values, OptionSet set);

// Describes a property that takes any value of a type, and answers its entry.
XMLNodePtr DescribeTyped(XMLNodeImpl& node, std::wstring_view attribute, std::wstring_view type,
                         std::wstring_view help);

// The described values, split at "|" or, when they hold none, at blanks, commas and semicolons.
std::vector<std::wstring> OptionsOf(const XMLNodeImpl& node, std::wstring_view attribute);

}  // namespace zd
