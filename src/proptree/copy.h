// Copying between nodes. Typed values arrive as text.
#pragma once

#include "interfaces/node.h"
#include "proptree/node.h"

namespace zd {

using NameList = std::span<const std::wstring_view>;

// Attribute names are compared exactly, child names without regard to case.
struct MergeFilter {
  // Always copied. When there is no exclude list, nothing else is.
  std::optional<NameList> include;
  std::optional<NameList> exclude;
  // The children that are merged in the same way; an empty list stands for all.
  std::optional<NameList> children;
};

// Answers how many attributes passed the filter; -1 when both nodes are one.
int MergeAttributes(const XMLNodeImpl& source, XMLNodeImpl& destination, MergeMode mode,
                    const MergeFilter& filter = {});

struct CopyOptions {
  MergeMode mode = MergeMode::ClearFirst;
  bool rename = false;
  NameList excludedChildren;  // Compared exactly, on every level.
};

// Replaces the destination's children with copies of the source's, and merges the attributes.
// Answers the number of elements below the destination; -1 for a text node or the node itself.
int CopyNode(const XMLNodeImpl& source, XMLNodeImpl& destination, const CopyOptions& options = {});

// A deep copy without a parent.
XMLNodePtr CloneNode(const XMLNodeImpl& source);

}  // namespace zd
