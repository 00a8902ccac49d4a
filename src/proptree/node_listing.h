// A node as clients list it: its described attributes, its other attributes, its visible children.
#pragma once

#include "proptree/node.h"

namespace zd {

// Remembers the names it last merged for as long as they hold, so that listing a node entry by
// entry takes linear time. Not locked.
class NodeListing {
 public:
  struct Entry {
    std::wstring name;
    NullableText value;  // Null also for an unset attribute and a child without text.
    bool isNode = false;
  };

  size_t Count(const XMLNodeImpl& node);
  std::optional<Entry> At(const XMLNodeImpl& node, size_t index);

 private:
  using AttributeNameSet = NamedMap<std::monostate>;

  // Null for a node that nothing describes.
  const AttributeNameSet* DescribedNames(const XMLNodeImpl& node);

  AttributeNameSet names_;
  std::vector<uint64_t> revisions_;  // Of the nodes that the names came from.
};

}  // namespace zd
