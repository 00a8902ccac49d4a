// Lists with a selection: a node selects the child that has the same value for an attribute.
#pragma once

#include "proptree/node.h"

namespace zd {

struct FoundChild {
  XMLNodePtr node;
  int32_t index = -1;  // Among all children.
};

enum class LetterCase { Ignored, Matters };

FoundChild FindChildByAttribute(const XMLNodeImpl& list, std::wstring_view path,
                                std::wstring_view value,
                                LetterCase letterCase = LetterCase::Ignored);

// A selection that names no child is removed from the list.
XMLNodePtr GetSelectedChild(XMLNodeImpl& list, std::wstring_view attribute);

// Follows a path through the selections: "video::line-in" is the list "line-in" of the entry that
// the list "video" selects. The first part is looked for in the selected entries of the root's
// lists, and then in the root.
XMLNodePtr FindNodeByAttributePath(const XMLNodeImpl& root, std::wstring_view path,
                                   std::wstring_view attribute);

}  // namespace zd
