// The children of a node in document order, found by name or by position. Not locked.
#pragma once

#include "foundation/hash_index.h"
#include "platform/com/com_ptr.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zd {

class XMLNodeImpl;
using XMLNodePtr = ComPtr<XMLNodeImpl>;

// The hidden child that describes a node's attributes.
inline constexpr std::wstring_view kAttributesInfo = L"attributes_info";

class ChildList {
 public:
  // What a child is listed under.
  struct Key {
    static Key Element(std::wstring_view name);
    static Key Text() { return {}; }

    uint64_t hash = 0;
    bool visible = false;
  };

  size_t Count() const { return nodes_.size(); }
  const std::vector<XMLNodePtr>& Nodes() const { return nodes_; }
  // The positions of the elements that are not hidden.
  const std::vector<size_t>& Visible() const { return visible_; }

  // Null when there are not that many children of the name.
  XMLNodeImpl* Find(uint64_t hash, size_t occurrence) const;
  size_t CountOf(uint64_t hash) const { return index_.CountOf(hash); }
  std::optional<size_t> PositionOf(const XMLNodeImpl* node) const;

  // A change that throws changes nothing. Only appending does not visit every child.
  void Insert(size_t position, Key key, XMLNodePtr node);
  XMLNodePtr RemoveAt(size_t position);
  void SetKey(size_t position, Key key);

 private:
  std::vector<size_t>::iterator VisibleFrom(size_t position);
  void SetVisible(size_t position, bool visible);

  std::vector<XMLNodePtr> nodes_;
  HashIndex index_;
  std::vector<size_t> visible_;
};

}  // namespace zd
