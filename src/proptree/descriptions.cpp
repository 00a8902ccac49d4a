#include "proptree/descriptions.h"

#include <algorithm>

namespace zd {
namespace {

constexpr Setting<bool> kInherit{L"inherit", true};

// The node's own description node and its parent's, as far as they exist and apply.
std::vector<XMLNodePtr> LocalDescriptions(const XMLNodeImpl& node) {
  std::vector<XMLNodePtr> found;
  if (const XMLNodePtr own = node.GetChildByName(kAttributesInfo)) {
    found.push_back(own);
    if (!own->Get(kInherit)) return found;
  }
  if (const XMLNodePtr parent = node.GetParent()) {
    if (const XMLNodePtr inherited = parent->GetChildByName(kAttributesInfo)) {
      found.push_back(inherited);
    }
  }
  return found;
}

// "audio.2" is described like "audio" unless it has a description of its own.
std::vector<XMLNodePtr> RootDescriptions(const XMLNodeImpl& node) {
  const std::wstring name = node.GetName();
  std::vector<XMLNodePtr> chain = DescriptionChain(node, name);
  const size_t dot = name.find(L'.');
  return chain.empty() && dot != name.npos ? DescriptionChain(node, name.substr(0, dot)) : chain;
}

AttributeInfo FindEntry(const std::vector<XMLNodePtr>& descriptions, std::wstring_view attribute) {
  for (const XMLNodePtr& description : descriptions) {
    if (const XMLNodePtr entry = description->GetNode(attribute)) return {entry, description};
  }
  return {};
}

XMLNodePtr ReferencedEntry(const AttributeInfo& info) {
  const auto path = info.entry->FindNonNullText(kInfoSelectFrom);
  return path ? info.description->GetNode(*path) : nullptr;
}

std::optional<std::wstring> ValuesOf(const AttributeInfo& info) {
  if (auto values = info.entry->FindNonNullText(kInfoValues)) return values;

  std::vector<XMLNodePtr> options = info.entry->VisibleChildren();
  if (const XMLNodePtr referenced = options.empty() ? ReferencedEntry(info) : nullptr) {
    if (auto values = referenced->FindNonNullText(kInfoValues)) return values;
    options = referenced->VisibleChildren();
  }
  if (options.empty()) return std::nullopt;

  std::wstring values;
  for (const XMLNodePtr& option : options) values.append(option->GetName()).append(L"|");
  return values;
}

}  // namespace

std::optional<std::wstring> AttributeInfo::Item(InfoKind kind) const {
  if (!entry) return std::nullopt;
  switch (kind) {
    case InfoKind::Description: return entry->GetTextAt(0);
    case InfoKind::Type: return entry->FindNonNullText(kInfoType);
    case InfoKind::Default: return entry->FindNonNullText(kInfoDefault);
    case InfoKind::Values: return ValuesOf(*this);
    case InfoKind::Min: return entry->FindNonNullText(kInfoMin);
    case InfoKind::Max: return entry->FindNonNullText(kInfoMax);
    case InfoKind::Dynamic: return entry->FindNonNullText(kInfoDynamic);
  }
  return std::nullopt;
}

AttributeInfo FindAttributeInfo(const XMLNodeImpl& node, std::wstring_view attribute) {
  AttributeInfo local = FindEntry(LocalDescriptions(node), attribute);
  return local.entry ? local : FindEntry(RootDescriptions(node), attribute);
}

XMLNodePtr EnsureAttributeInfo(XMLNodeImpl& node, std::wstring_view attribute) {
  const XMLNodePtr description = node.EnsureNode(kAttributesInfo);
  return description ? description->EnsureNode(attribute) : nullptr;
}

void CompleteAttributesInfo(XMLNodeImpl& node) {
  const XMLNodePtr own = node.GetChildByName(kAttributesInfo);
  if (!own) return;
  const std::vector<XMLNodePtr> descriptions = LocalDescriptions(node);
  for (const NamedText& attribute : node.Attributes()) {
    if (!FindEntry(descriptions, attribute.name).entry) own->AddChildAtPath(attribute.name);
  }
}

XMLNodePtr SelectFrom(const XMLNodeImpl& node, std::wstring_view attribute,
                      std::wstring_view value) {
  if (attribute.empty()) return nullptr;
  const AttributeInfo info = FindAttributeInfo(node, attribute);
  if (!info.entry) return nullptr;

  const std::wstring path = value.empty() ? node.Get(attribute, L"") : std::wstring(value);
  if (XMLNodePtr option = info.entry->GetNode(path)) return option;
  const XMLNodePtr referenced = ReferencedEntry(info);
  return referenced ? referenced->GetNode(path) : nullptr;
}

AttributesInfo FindAttributesInfo(const XMLNodeImpl& node) {
  std::vector<XMLNodePtr> local = LocalDescriptions(node);
  if (local.empty()) return {.descriptions = RootDescriptions(node), .fromRoot = true};
  return {.descriptions = std::move(local)};
}

std::vector<XMLNodePtr> DescriptionChain(const XMLNodeImpl& node, std::wstring_view name) {
  std::vector<XMLNodePtr> chain;
  const XMLNodePtr root = node.FindObjectUp(kAttributesInfo);
  XMLNodePtr next = root ? root->GetNode(name) : nullptr;
  while (next && std::ranges::find(chain, next) == chain.end()) {
    chain.push_back(next);
    const auto path = next->FindNonNullText(kInherit.key);
    next = path ? root->GetNode(*path) : nullptr;
  }
  return chain;
}

}  // namespace zd
