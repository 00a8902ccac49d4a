#include "proptree/path.h"

namespace zd {

// From the left, because that decides where a run of three colons splits.
SplitPath SplitLastPart(std::wstring_view path) {
  std::wstring_view last;
  for (PathParts parts(path); !parts.Done();) last = parts.Next();
  if (last.size() == path.size()) return {std::nullopt, last};
  return {path.substr(0, path.size() - last.size() - kPathSeparator.size()), last};
}

std::vector<std::wstring_view> SplitNodePath(std::wstring_view path) {
  std::vector<std::wstring_view> split;
  for (PathParts parts(path); !parts.Done();) split.push_back(parts.Next());
  return split;
}

}  // namespace zd
