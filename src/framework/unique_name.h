// Tells devices of one model apart in a list.
#pragma once

#include "foundation/text.h"

#include <algorithm>

namespace zd {

struct Numbering {
  const wchar_t* pattern = L"%ws (%d)";
  int first = 2;
};

// The first of "name", "name (2)", "name (3)" and so on that is not taken.
template <class IsTaken>
std::wstring UniqueName(const std::wstring& name, IsTaken isTaken, Numbering numbering = {}) {
  std::wstring unique = name;
  for (int number = numbering.first; isTaken(unique); ++number) {
    unique = Format(numbering.pattern, name, number);
  }
  return unique;
}

// The test for a list of entries that have a `name`.
template <class Entries>
auto NamesOf(const Entries& entries) {
  return [&entries](const std::wstring& name) {
    return std::ranges::any_of(entries, [&](const auto& entry) { return entry.name == name; });
  };
}

}  // namespace zd
