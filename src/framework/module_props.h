// The properties that every object answers about the module and its process.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zd {

// Names are compared without regard to case.
std::optional<std::wstring> FindModuleProperty(std::wstring_view name);

}  // namespace zd
