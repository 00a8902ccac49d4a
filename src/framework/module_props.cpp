#include "framework/module_props.h"

#include "foundation/text.h"
#include "platform/com/module.h"

namespace zd {
namespace {

// A version resource starts with three words and its name, and has the numbers right behind them.
struct VersionResource {
  WORD length, valueLength, type;
  wchar_t name[std::size(L"VS_VERSION_INFO")];
  VS_FIXEDFILEINFO numbers;
};

// From the loaded image, whose file may have been replaced since. Zeros without a resource.
VS_FIXEDFILEINFO VersionNumbers() {
  const HMODULE module = ThisModule();
  const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
  if (!found || SizeofResource(module, found) < sizeof(VersionResource)) return {};
  const auto* resource = static_cast<VersionResource*>(LockResource(LoadResource(module, found)));
  if (!resource || resource->numbers.dwSignature != VS_FFI_SIGNATURE) return {};
  return resource->numbers;
}

std::wstring VersionText(DWORD high, DWORD low) {
  return Format(L"%d.%d.%d.%d", HIWORD(high), LOWORD(high), HIWORD(low), LOWORD(low));
}

std::wstring ProductVersion() {
  const VS_FIXEDFILEINFO numbers = VersionNumbers();
  return VersionText(numbers.dwProductVersionMS, numbers.dwProductVersionLS);
}

std::wstring FileVersion() {
  const VS_FIXEDFILEINFO numbers = VersionNumbers();
  return VersionText(numbers.dwFileVersionMS, numbers.dwFileVersionLS);
}

struct ModuleProperty {
  std::wstring_view name;
  std::wstring (*read)();
};

constexpr ModuleProperty kModuleProperties[] = {
    {L"_process_name_", [] { return ModulePath(nullptr); }},
    {L"_process_pid_", [] { return Format(L"%d", GetCurrentProcessId()); }},
    {L"dll-version", ProductVersion},
    {L"dll-file-version", FileVersion},
    {L"dll-path", [] { return ModulePath(ThisModule()); }},
    {L"dll-date", [] { return FromAnsi(__DATE__ " " __TIME__); }},
};

}  // namespace

std::optional<std::wstring> FindModuleProperty(std::wstring_view name) {
  for (const ModuleProperty& property : kModuleProperties) {
    if (EqualsNoCase(name, property.name)) return property.read();
  }
  return std::nullopt;
}

}  // namespace zd
