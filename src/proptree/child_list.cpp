/*
 * Keeps three lists in step: the nodes, a hash index over their positions, and the sorted
 * positions of the visible elements. Inserting or removing a node moves all later ones, so the
 * entries of visible_ from there on, found by binary search, must be shifted too.
 */
#include "proptree/child_list.h"

#include "foundation/text.h"
#include "proptree/node.h"

#include <algorithm>

namespace zd {
namespace {

// So that the next insertion cannot fail.
template <class T>
void MakeRoomForOne(std::vector<T>& list) {
  // Grows from 0 to 1, 3, 7 and so on, so that repeated appending seldom moves the list.
  if (list.size() == list.capacity()) list.reserve(2 * list.size() + 1);
}

}  // namespace

ChildList::Key ChildList::Key::Element(std::wstring_view name) {
  return {HashWString(name), !EqualsNoCase(name, kAttributesInfo)};
}

XMLNodeImpl* ChildList::Find(uint64_t hash, size_t occurrence) const {
  const auto position = index_.Find(hash, occurrence);
  return position ? nodes_[*position].Get() : nullptr;
}

std::optional<size_t> ChildList::PositionOf(const XMLNodeImpl* node) const {
  const auto found = std::ranges::find(nodes_, node, &XMLNodePtr::Get);
  if (found == nodes_.end()) return std::nullopt;
  return found - nodes_.begin();
}

void ChildList::Insert(size_t position, Key key, XMLNodePtr node) {
  position = std::min(position, Count());
  // Room is made before the first change, so the vector insertions after index_.Insert need no
  // allocation.
  MakeRoomForOne(nodes_);
  if (key.visible) MakeRoomForOne(visible_);
  index_.Insert(position, key.hash);
  nodes_.insert(nodes_.begin() + position, std::move(node));

  // Shifted before the new position is listed, or that would be shifted too: a visible insert at 1
  // turns {0, 2} into {0, 3}, then {0, 1, 3}.
  for (auto later = VisibleFrom(position); later != visible_.end(); ++later) ++*later;
  SetVisible(position, key.visible);
}

XMLNodePtr ChildList::RemoveAt(size_t position) {
  // Unlisted first, so that only later positions are lowered: removing 1 turns {0, 1, 3} into {0,
  // 3}, then {0, 2}.
  SetVisible(position, false);
  for (auto later = VisibleFrom(position); later != visible_.end(); ++later) --*later;

  XMLNodePtr removed = std::move(nodes_[position]);
  nodes_.erase(nodes_.begin() + position);
  index_.RemoveAt(position);
  return removed;
}

void ChildList::SetKey(size_t position, Key key) {
  SetVisible(position, key.visible);
  index_.Replace(position, key.hash);
}

std::vector<size_t>::iterator ChildList::VisibleFrom(size_t position) {
  return std::ranges::lower_bound(visible_, position);
}

void ChildList::SetVisible(size_t position, bool visible) {
  const auto place = VisibleFrom(position);
  const bool listed = place != visible_.end() && *place == position;
  if (visible && !listed) visible_.insert(place, position);
  if (!visible && listed) visible_.erase(place);
}

}  // namespace zd
