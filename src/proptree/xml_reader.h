// Reading XML into a tree. The reader forgives: it skips what it does not understand, ignores
// closing tags that close nothing, and reads element names in lower case.
#pragma once

#include "proptree/node.h"

namespace zd {

enum class XMLScope {
  Element,  // The node becomes the text's first element, and takes its name.
  Content,  // The whole text becomes the node's children.
};

// Replaces the node's attributes and children in one step. E_INVALIDARG, with the node unchanged,
// when the element is missing or the tree would be deeper than kMaxTreeDepth.
HRESULT ParseXML(XMLNodeImpl& node, std::wstring_view text, XMLScope scope = XMLScope::Element,
                 size_t* consumed = nullptr);

}  // namespace zd
