#include "proptree/node_listing.h"

#include "proptree/descriptions.h"

namespace zd {

size_t NodeListing::Count(const XMLNodeImpl& node) {
  const AttributeNameSet* names = DescribedNames(node);
  return (names ? names->Count() : node.GetAttributeCount()) + node.CountVisibleChildren();
}

std::optional<NodeListing::Entry> NodeListing::At(const XMLNodeImpl& node, size_t index) {
  const AttributeNameSet* names = DescribedNames(node);
  const size_t attributes = names ? names->Count() : node.GetAttributeCount();

  if (index >= attributes) {
    const XMLNodePtr child = node.GetVisibleChildAt(index - attributes);
    if (!child) return std::nullopt;
    return Entry{.name = child->GetName(), .value = child->GetTextAt(0), .isNode = true};
  }
  if (names) return Entry{names->NameAt(index), node.FindNonNullText(names->NameAt(index))};

  auto attribute = node.GetAttributeAt(index);
  if (!attribute) return std::nullopt;
  return Entry{std::move(attribute->name), std::move(attribute->text)};
}

const NodeListing::AttributeNameSet* NodeListing::DescribedNames(const XMLNodeImpl& node) {
  const std::vector<XMLNodePtr> descriptions = FindAttributesInfo(node).descriptions;
  if (descriptions.empty()) return nullptr;

  std::vector<uint64_t> revisions{node.Revision()};
  for (const XMLNodePtr& description : descriptions) revisions.push_back(description->Revision());
  if (revisions == revisions_) return &names_;

  AttributeNameSet names;
  for (const XMLNodePtr& description : descriptions) {
    for (const XMLNodePtr& entry : description->VisibleChildren()) names.Add(entry->GetName(), {});
  }
  for (const NamedText& attribute : node.Attributes()) names.Add(attribute.name, {});
  names_ = std::move(names);
  revisions_ = std::move(revisions);
  return &names_;
}

}  // namespace zd
