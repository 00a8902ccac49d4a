#include "proptree/copy.h"

#include <algorithm>

namespace zd {
namespace {

bool Admits(const MergeFilter& filter, std::wstring_view attribute) {
  if (filter.include && FindInTextList(attribute, *filter.include)) return true;
  return filter.exclude ? !FindInTextList(attribute, *filter.exclude) : !filter.include;
}

bool AdmitsChild(NameList names, const XMLNodeImpl& child) {
  if (child.IsText()) return false;
  return names.empty() ||
         std::ranges::any_of(names, [&](auto name) { return child.NameMatches(name); });
}

}  // namespace

int MergeAttributes(const XMLNodeImpl& source, XMLNodeImpl& destination, MergeMode mode,
                    const MergeFilter& filter) {
  if (&source == &destination) return -1;
  if (mode == MergeMode::ClearFirst) destination.RemoveAllAttributes();

  int count = 0;
  const IfPresent ifPresent = mode == MergeMode::Overwrite ? IfPresent::Replace : IfPresent::Keep;
  for (const auto& [name, text] : source.Attributes()) {
    if (!Admits(filter, name)) continue;
    destination.SetAttribute(name, text, ifPresent);
    ++count;
  }
  if (!filter.children) return count;

  for (const XMLNodePtr& child : source.Children()) {
    if (!AdmitsChild(*filter.children, *child)) continue;
    if (const XMLNodePtr target = destination.EnsureNode(child->GetName())) {
      count += MergeAttributes(*child, *target, mode, filter);
    }
  }
  return count;
}

int CopyNode(const XMLNodeImpl& source, XMLNodeImpl& destination, const CopyOptions& options) {
  if (source.IsText() || &source == &destination) return -1;

  // The copy is made aside: other threads never see half of it, and either node may lie within
  // the other.
  const XMLNodePtr copy = CreateNode({});
  if (options.mode != MergeMode::ClearFirst) MergeAttributes(destination, *copy, options.mode);
  MergeAttributes(source, *copy, options.mode);

  int count = 0;
  for (const XMLNodePtr& child : source.Children()) {
    if (child->IsText()) {
      copy->AppendText(child->GetText());
    } else if (const auto name = child->GetName();
               !FindInTextList(name, options.excludedChildren)) {
      count += 1 + CopyNode(*child, *copy->CreateChild(name),
                            {.excludedChildren = options.excludedChildren});
    }
  }

  if (options.rename) destination.SetName(source.GetName());
  destination.TakeContent(*copy);
  return count;
}

XMLNodePtr CloneNode(const XMLNodeImpl& source) {
  XMLNodePtr clone = CreateNode(source.GetName());
  CopyNode(source, *clone);
  return clone;
}

}  // namespace zd
