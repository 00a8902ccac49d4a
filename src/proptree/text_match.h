// Comparing the texts that clients and drivers supply, which may be in any language.
#pragma once

#include <string>
#include <string_view>

namespace zd {

// By the system's case mapping.
std::wstring LowerCase(std::wstring_view text);

// With regard to case.
bool EqualsInUserLocale(std::wstring_view a, std::wstring_view b);

}  // namespace zd
