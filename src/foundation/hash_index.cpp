#include "foundation/hash_index.h"

#include <algorithm>
#include <new>

namespace zd {
namespace {

constexpr size_t kLongestScan = 32;

}  // namespace

std::optional<size_t> HashIndex::Find(uint64_t hash, size_t occurrence) const {
  if (positions_.empty()) {
    for (size_t position = 0; position < hashes_.size(); ++position) {
      if (hashes_[position] == hash && occurrence-- == 0) return position;
    }
    return std::nullopt;
  }
  const auto found = positions_.find(hash);
  if (found == positions_.end() || occurrence >= found->second.size()) return std::nullopt;
  return found->second[occurrence];
}

size_t HashIndex::CountOf(uint64_t hash) const {
  if (positions_.empty()) return std::ranges::count(hashes_, hash);
  const auto found = positions_.find(hash);
  return found == positions_.end() ? 0 : found->second.size();
}

void HashIndex::Insert(size_t position, uint64_t hash) {
  hashes_.insert(hashes_.begin() + position, hash);
  const bool appended = position + 1 == hashes_.size();
  IndexFrom(appended && !positions_.empty() ? position : 0);
}

void HashIndex::Replace(size_t position, uint64_t hash) {
  hashes_[position] = hash;
  IndexFrom(0);
}

void HashIndex::RemoveAt(size_t position) {
  if (const auto found = positions_.find(hashes_[position]); found != positions_.end()) {
    std::erase(found->second, position);
    if (found->second.empty()) positions_.erase(found);
  }
  hashes_.erase(hashes_.begin() + position);
  for (auto& [hash, positions] : positions_) {
    for (size_t& later : positions) later -= later > position;
  }
}

void HashIndex::MoveLastTo(size_t position) {
  std::rotate(hashes_.begin() + position, hashes_.end() - 1, hashes_.end());
  IndexFrom(0);
}

void HashIndex::IndexFrom(size_t first) try {
  if (first == 0) {
    positions_.clear();
    if (hashes_.size() <= kLongestScan) return;
  }
  for (size_t i = first; i < hashes_.size(); ++i) positions_[hashes_[i]].push_back(i);
} catch (const std::bad_alloc&) {
  positions_.clear();  // Scanning gives the same answers.
}

}  // namespace zd
