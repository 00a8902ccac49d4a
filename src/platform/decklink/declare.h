// How the card's interfaces and codes are declared.
#pragma once

#include <windows.h>

#include <unknwn.h>

#include <cstdint>

// Opens an interface, at global scope, and defines __uuidof(name) for it.
#define DECKLINK_INTERFACE(name, base, ...) \
  struct name;                              \
  __CRT_UUID_DECL(name, __VA_ARGS__)        \
  struct name : base

// The same for an interface whose identifier is our own choice.
#define DECKLINK_OWN_INTERFACE(name, base, serial)                                              \
  DECKLINK_INTERFACE(name, base, 0x5A44DC00 + (serial), 0x7B1E, 0x4C52, 0x9D, 0x36, 0x0E, 0x8A, \
                     0x41, 0xC7, 0x52, 0xF9)

namespace zd::decklink {

// The card's codes have their first character in the highest byte, unlike a frame's fourcc.
constexpr uint32_t Code(const char (&text)[5]) {
  uint32_t code = 0;
  for (int i = 0; i < 4; ++i) code = code << 8 | static_cast<uint8_t>(text[i]);
  return code;
}

}  // namespace zd::decklink
