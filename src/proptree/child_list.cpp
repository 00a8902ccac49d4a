#include "proptree/child_list.h"

#include "foundation/text.h"
#include "platform/com/scope_exit.h"
#include "proptree/node.h"

#include <algorithm>

namespace zd {

ChildList::Key ChildList::Key::Element(std::wstring_view name) {
  return {HashWString(name), !EqualsNoCase(name, kAttributesInfo)};
}

XMLNodeImpl* ChildList::Find(uint64_t hash, size_t occurrence) const {
  const auto found = positions_.find(hash);
  if (found == positions_.end() || occurrence >= found->second.size()) return nullptr;
  return nodes_[found->second[occurrence]].Get();
}

size_t ChildList::CountOf(uint64_t hash) const {
  const auto found = positions_.find(hash);
  return found == positions_.end() ? 0 : found->second.size();
}

std::optional<size_t> ChildList::PositionOf(const XMLNodeImpl* node) const {
  const auto found = std::ranges::find(nodes_, node, &XMLNodePtr::Get);
  if (found == nodes_.end()) return std::nullopt;
  return found - nodes_.begin();
}

void ChildList::Insert(size_t position, Key key, XMLNodePtr node) {
  position = std::min(position, Count());
  keys_.insert(keys_.begin() + position, key);
  auto undo = OnScopeExit([&] { keys_.erase(keys_.begin() + position); });
  nodes_.insert(nodes_.begin() + position, std::move(node));
  undo.Dismiss();

  if (position + 1 == Count()) {
    Index(position);
  } else {
    Reindex();
  }
}

XMLNodePtr ChildList::RemoveAt(size_t position) {
  XMLNodePtr removed = std::move(nodes_[position]);
  nodes_.erase(nodes_.begin() + position);
  keys_.erase(keys_.begin() + position);
  Reindex();
  return removed;
}

void ChildList::SetKey(size_t position, Key key) {
  keys_[position] = key;
  Reindex();
}

void ChildList::Index(size_t position) {
  positions_[keys_[position].hash].push_back(position);
  if (keys_[position].visible) visible_.push_back(position);
}

void ChildList::Reindex() {
  positions_.clear();
  visible_.clear();
  for (size_t position = 0; position < Count(); ++position) Index(position);
}

}  // namespace zd
