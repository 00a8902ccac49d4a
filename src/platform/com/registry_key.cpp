#include "platform/com/registry_key.h"

namespace zd {

HRESULT RegistryKey::Open(HKEY parent, const std::wstring& path, REGSAM access) {
  HKEY key = nullptr;
  const LSTATUS status = RegOpenKeyExW(parent, path.c_str(), 0, access, &key);
  key_.reset(key);
  return Win32Result(status);
}

HRESULT RegistryKey::Create(HKEY parent, const std::wstring& path) {
  HKEY key = nullptr;
  const LSTATUS status = RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                         KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
  key_.reset(key);
  return Win32Result(status);
}

std::optional<std::wstring> RegistryKey::ReadText(const std::wstring& name) const {
  std::wstring text(MAX_PATH, L'\0');
  for (;;) {
    auto size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    const LSTATUS status =
        RegGetValueW(Get(), nullptr, name.c_str(), RRF_RT_REG_SZ, nullptr, text.data(), &size);
    if (status == ERROR_SUCCESS) return text.c_str();
    if (status != ERROR_MORE_DATA) return std::nullopt;
    text.resize(size / sizeof(wchar_t) + 1);
  }
}

std::optional<uint32_t> RegistryKey::ReadDword(const std::wstring& name) const {
  uint32_t value = 0;
  DWORD size = sizeof value;
  const LSTATUS status =
      RegGetValueW(Get(), nullptr, name.c_str(), RRF_RT_DWORD, nullptr, &value, &size);
  return status == ERROR_SUCCESS ? std::optional(value) : std::nullopt;
}

HRESULT RegistryKey::WriteText(const std::wstring& name, const std::wstring& text) const {
  return Write(name, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

HRESULT RegistryKey::WriteDword(const std::wstring& name, uint32_t value) const {
  return Write(name, REG_DWORD, &value, sizeof value);
}

HRESULT RegistryKey::WriteQword(const std::wstring& name, uint64_t value) const {
  return Write(name, REG_QWORD, &value, sizeof value);
}

HRESULT RegistryKey::Write(const std::wstring& name, DWORD type, const void* data,
                           size_t size) const {
  return Win32Result(RegSetValueExW(Get(), name.c_str(), 0, type, static_cast<const BYTE*>(data),
                                    static_cast<DWORD>(size)));
}

}  // namespace zd
