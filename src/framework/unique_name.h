// Tells devices of one model apart in a list.
#pragma once

#include "foundation/text.h"

namespace zd {

// The first of "name", "name (2)", "name (3)" and so on that is not taken.
template <class IsTaken>
std::wstring UniqueName(const std::wstring& name, IsTaken isTaken) {
  std::wstring unique = name;
  for (int number = 2; isTaken(unique); ++number) unique = Format(L"%ws (%d)", name, number);
  return unique;
}

}  // namespace zd
