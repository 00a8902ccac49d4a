// The owning type of an open registry key.
#pragma once

#include "platform/com/result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zd {

// An empty value name means the key's default value.
class RegistryKey {
 public:
  HRESULT Open(HKEY parent, const std::wstring& path, REGSAM access = KEY_READ);
  // Opens the key for reading and writing, and creates it when it is missing.
  HRESULT Create(HKEY parent, const std::wstring& path);

  HKEY Get() const { return key_.get(); }
  explicit operator bool() const { return key_ != nullptr; }

  // Empty when the key is not open, or the value is missing or of another type.
  std::optional<std::wstring> ReadText(const std::wstring& name) const;
  std::optional<uint32_t> ReadDword(const std::wstring& name) const;

  HRESULT WriteText(const std::wstring& name, const std::wstring& text) const;
  HRESULT WriteDword(const std::wstring& name, uint32_t value) const;
  HRESULT WriteQword(const std::wstring& name, uint64_t value) const;

 private:
  struct Closer {
    void operator()(HKEY key) const { RegCloseKey(key); }
  };

  HRESULT Write(const std::wstring& name, DWORD type, const void* data, size_t size) const;

  std::unique_ptr<HKEY__, Closer> key_;
};

}  // namespace zd
