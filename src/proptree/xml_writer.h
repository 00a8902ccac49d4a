// Writing a tree as XML: no declaration, CR LF between lines, one tab for each level.
#pragma once

#include "proptree/node.h"

namespace zd {

enum class XMLLayout {
  Plain,     // Every child on a line of its own.
  RichText,  // Caption markup: texts and elements such as "b" and "span" flow within a line.
};

// Each node is written as it is when the writer meets it. Empty for a text node.
std::wstring SaveXML(const XMLNodeImpl& node, XMLLayout layout = XMLLayout::Plain);

}  // namespace zd
