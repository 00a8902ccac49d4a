// The hashes of a list's names in the list's order, and where each one stands. Not locked.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zd {

// Most lists are short, and scanning those is cheaper than allocating a table for each.
class HashIndex {
 public:
  // None when the hash does not occur that often.
  std::optional<size_t> Find(uint64_t hash, size_t occurrence = 0) const;
  size_t CountOf(uint64_t hash) const;

  // Only Insert throws, and then changes nothing. Appending takes constant time.
  void Insert(size_t position, uint64_t hash);
  void Replace(size_t position, uint64_t hash);
  void RemoveAt(size_t position);
  void MoveLastTo(size_t position);

 private:
  void IndexFrom(size_t first);

  std::vector<uint64_t> hashes_;
  std::unordered_map<uint64_t, std::vector<size_t>> positions_;  // Of all hashes, or empty.
};

}  // namespace zd
