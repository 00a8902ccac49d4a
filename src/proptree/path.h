// Paths in the property tree: names with "::" between them. A name may be empty.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace zd {

inline constexpr std::wstring_view kPathSeparator = L"::";

// Hands out the parts of a path from the left, without allocating. The empty path has one part.
class PathParts {
 public:
  explicit PathParts(std::wstring_view path) : rest_(path) {}

  bool Done() const { return done_; }

  std::wstring_view Next() {
    const size_t end = rest_.find(kPathSeparator);
    const std::wstring_view part = rest_.substr(0, end);
    done_ = end == rest_.npos;
    if (!done_) rest_.remove_prefix(end + kPathSeparator.size());
    return part;
  }

 private:
  std::wstring_view rest_;
  bool done_ = false;
};

struct SplitPath {
  std::optional<std::wstring_view> nodes;  // None for a path of one part.
  std::wstring_view last;
};

SplitPath SplitLastPart(std::wstring_view path);

std::vector<std::wstring_view> SplitNodePath(std::wstring_view path);

}  // namespace zd
