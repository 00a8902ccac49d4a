// A list of named values that keeps its order and finds a name by its hash. Not locked.
#pragma once

#include "foundation/hash_index.h"
#include "foundation/name_hash.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zd {

template <class Value>
class NamedMap {
 public:
  struct Entry {
    std::wstring name;  // As it was first spelled.
    Value value;
  };

  size_t Count() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  const std::wstring& NameAt(size_t position) const { return entries_[position].name; }
  Value& ValueAt(size_t position) { return entries_[position].value; }
  const Value& ValueAt(size_t position) const { return entries_[position].value; }

  std::optional<size_t> Find(std::wstring_view name) const {
    return index_.Find(HashWString(name));
  }

  // Null when the name is absent; valid until the map changes.
  const Value* Lookup(std::wstring_view name) const {
    const auto position = Find(name);
    return position ? &ValueAt(*position) : nullptr;
  }
  Value* Lookup(std::wstring_view name) {
    const auto position = Find(name);
    return position ? &ValueAt(*position) : nullptr;
  }

  // Refuses a name that is present.
  bool Add(std::wstring_view name, Value value) {
    const uint64_t hash = HashWString(name);
    if (index_.Find(hash)) return false;
    entries_.push_back({std::wstring(name), std::move(value)});
    try {
      index_.Insert(Count() - 1, hash);
    } catch (...) {
      entries_.pop_back();
      throw;
    }
    return true;
  }

  // Does nothing for a position at or beyond the last.
  void MoveLastTo(size_t position) {
    if (entries_.empty() || position >= Count() - 1) return;
    std::rotate(entries_.begin() + position, entries_.end() - 1, entries_.end());
    index_.MoveLastTo(position);
  }

  // These two answer the value they displace, so that the owner can drop it after leaving its lock.

  std::optional<Value> Set(std::wstring_view name, Value value) {
    if (Value* present = Lookup(name)) return std::exchange(*present, std::move(value));
    Add(name, std::move(value));
    return std::nullopt;
  }

  std::optional<Value> RemoveAt(size_t position) {
    if (position >= Count()) return std::nullopt;
    Entry removed = std::move(entries_[position]);
    entries_.erase(entries_.begin() + position);
    index_.RemoveAt(position);
    return std::move(removed.value);
  }

  void RemoveAll() { *this = NamedMap(); }

 private:
  std::vector<Entry> entries_;
  HashIndex index_;
};

}  // namespace zd
