// What a tree says about its own attributes.
//
// A node's hidden child kAttributesInfo, its description node, holds one entry for each described
// attribute. An entry has a help text, items such as "type" and "default", and one option node for
// each accepted value. The parent's description node applies too, unless "inherit" is false. Last
// comes the description root: a node attached to the tree under the name kAttributesInfo, whose
// children describe nodes by name and may name the next one to search in "inherit".
#pragma once

#include "interfaces/props.h"
#include "proptree/node.h"

namespace zd {

// The names of an entry's items.
inline constexpr std::wstring_view kInfoType = L"type";
inline constexpr std::wstring_view kInfoDefault = L"default";
inline constexpr std::wstring_view kInfoValues = L"values";
inline constexpr std::wstring_view kInfoMin = L"min";
inline constexpr std::wstring_view kInfoMax = L"max";
inline constexpr std::wstring_view kInfoDynamic = L"dynamic";
// Names another entry of the same description node, whose options serve this one.
inline constexpr std::wstring_view kInfoSelectFrom = L"select_from";

struct AttributeInfo {
  XMLNodePtr entry;        // Empty when the attribute is not described.
  XMLNodePtr description;  // The description node that holds the entry.

  // Without a "values" item, the values are the names of the options, each followed by "|".
  std::optional<std::wstring> Item(InfoKind kind) const;
};

AttributeInfo FindAttributeInfo(const XMLNodeImpl& node, std::wstring_view attribute);
// The entry in the node's own description node; both are created when missing.
XMLNodePtr EnsureAttributeInfo(XMLNodeImpl& node, std::wstring_view attribute);
// Gives every attribute that is not described an empty entry, if the node has a description node.
void CompleteAttributesInfo(XMLNodeImpl& node);

// The option node of a value. Without a value it is that of the attribute's current one, and the
// entry itself when there is none either.
XMLNodePtr SelectFrom(const XMLNodeImpl& node, std::wstring_view attribute,
                      std::wstring_view value = {});

struct AttributesInfo {
  std::vector<XMLNodePtr> descriptions;  // The nearest first.
  bool fromRoot = false;                 // They are a chain in the description root.
};

// All description nodes that apply to a node.
AttributesInfo FindAttributesInfo(const XMLNodeImpl& node);

// The description node of that name in the description root, and those it inherits from.
std::vector<XMLNodePtr> DescriptionChain(const XMLNodeImpl& node, std::wstring_view name);

}  // namespace zd
