// How interfaces and identifiers are declared in these headers.
#pragma once

#include <windows.h>

#include <oaidl.h>

#include <cstdint>

namespace zd {

// An identifier from its text without braces.
consteval GUID MakeGuid(const char (&text)[37]) {
  const auto hex = [&](int offset, int digits) {
    uint32_t value = 0;
    for (int i = offset; i < offset + digits; ++i) {
      value = value * 16 + (text[i] <= '9' ? text[i] - '0' : (text[i] | 0x20) - 'a' + 10);
    }
    return value;
  };
  GUID id{hex(0, 8), static_cast<uint16_t>(hex(9, 4)), static_cast<uint16_t>(hex(14, 4)), {}};
  for (int i = 0; i < 8; ++i) id.Data4[i] = static_cast<uint8_t>(hex((i < 2 ? 19 : 20) + 2 * i, 2));
  return id;
}

}  // namespace zd

// Opens an interface, at global scope, and defines IID_name and __uuidof(name) for it. The order of
// the methods is the binary contract. Methods named Reserved only hold a place and are never
// called.
#ifdef __CRT_UUID_DECL
#define ZD_INTERFACE(name, base, id)                                                               \
  struct name;                                                                                     \
  inline constexpr IID IID_##name = ::zd::MakeGuid(id);                                            \
  __CRT_UUID_DECL(name, IID_##name.Data1, IID_##name.Data2, IID_##name.Data3, IID_##name.Data4[0], \
                  IID_##name.Data4[1], IID_##name.Data4[2], IID_##name.Data4[3],                   \
                  IID_##name.Data4[4], IID_##name.Data4[5], IID_##name.Data4[6],                   \
                  IID_##name.Data4[7])                                                             \
  struct name : base
#else
#define ZD_INTERFACE(name, base, id)                    \
  inline constexpr IID IID_##name = ::zd::MakeGuid(id); \
  struct __declspec(uuid(id)) name : base
#endif
