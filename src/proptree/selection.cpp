/*
 * Resolves paths through lists in which an attribute of the list names the selected child.
 * FindNodeByAttributePath takes the first part from FindFirstList and each later part from
 * FindInSelectedChild, which asks GetSelectedChild and through it FindChildByAttribute. Looking
 * something up can change the tree: a selection that matches no child loses its attribute on the
 * way, even though the root is passed as const.
 */
#include "proptree/selection.h"

#include "proptree/path.h"
#include "proptree/text_match.h"

namespace zd {
namespace {

XMLNodePtr FindInSelectedChild(XMLNodeImpl& list, std::wstring_view attribute,
                               std::wstring_view name) {
  const XMLNodePtr selected = GetSelectedChild(list, attribute);
  return selected ? selected->GetChildByName(name) : nullptr;
}

XMLNodePtr FindFirstList(const XMLNodeImpl& root, std::wstring_view attribute,
                         std::wstring_view name) {
  for (const XMLNodePtr& list : root.Children()) {
    if (XMLNodePtr found = FindInSelectedChild(*list, attribute, name)) return found;
  }
  // Reached only when no list's selected child has a child of this name, so a selected entry
  // outranks the root itself.
  return root.GetChildByName(name);
}

}  // namespace

FoundChild FindChildByAttribute(const XMLNodeImpl& list, std::wstring_view path,
                                std::wstring_view value, LetterCase letterCase) {
  const auto fold = [letterCase](std::wstring_view text) {
    return letterCase == LetterCase::Ignored ? LowerCase(text) : std::wstring(text);
  };
  const std::wstring wanted = fold(value);

  int32_t index = 0;
  for (const XMLNodePtr& child : list.Children()) {
    const auto text = child->FindText(path);
    if (text && EqualsInUserLocale(fold(*text), wanted)) return {child, index};
    // Children without the attribute are counted too, so the index fits the full child list.
    ++index;
  }
  return {};
}

XMLNodePtr GetSelectedChild(XMLNodeImpl& list, std::wstring_view attribute) {
  const auto selection = list.FindText(attribute);
  if (!selection) return nullptr;
  XMLNodePtr selected = FindChildByAttribute(list, attribute, *selection).node;
  if (!selected) list.RemoveAttribute(attribute);
  return selected;
}

XMLNodePtr FindNodeByAttributePath(const XMLNodeImpl& root, std::wstring_view path,
                                   std::wstring_view attribute) {
  if (path.empty() || attribute.empty()) return nullptr;
  PathParts parts(path);
  // For "video::line-in" this finds "video", and the loop then looks for "line-in" in the child
  // that "video" selects.
  XMLNodePtr node = FindFirstList(root, attribute, parts.Next());
  while (node && !parts.Done()) node = FindInSelectedChild(*node, attribute, parts.Next());
  return node;
}

}  // namespace zd
