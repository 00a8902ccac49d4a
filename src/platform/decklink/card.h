// A card, and how it is found, described and configured. All interfaces of a card, its input,
// output and deck control included, belong to one COM object.
#pragma once

#include "platform/decklink/codes.h"

DECKLINK_OWN_INTERFACE(IDeckLink, IUnknown, 6) {
  virtual HRESULT GetModelName(BSTR* name) = 0;
  virtual HRESULT GetDisplayName(BSTR* name) = 0;
};

DECKLINK_INTERFACE(IDeckLinkIterator, IUnknown, 0x50FB36CD, 0x3063, 0x4B73, 0xBD, 0xBB, 0x95, 0x80,
                   0x87, 0xF2, 0xD8, 0xBA) {
  // S_FALSE and null after the last card.
  virtual HRESULT Next(IDeckLink** card) = 0;
};

DECKLINK_INTERFACE(IDeckLinkAttributes, IUnknown, 0xABC11843, 0xD966, 0x44CB, 0x96, 0xE2, 0xA1,
                   0xCB, 0x5D, 0x31, 0x35, 0xC4) {
  virtual HRESULT GetFlag(zd::decklink::Attribute attribute, BOOL* value) = 0;
  virtual HRESULT GetInt(zd::decklink::Attribute attribute, int64_t* value) = 0;
};

DECKLINK_INTERFACE(IDeckLinkStatus, IUnknown, 0x5F558200, 0x4028, 0x49BC, 0xBE, 0xAC, 0xDB, 0x3F,
                   0xA4, 0xA9, 0x6E, 0x46) {
  virtual HRESULT GetInt(zd::decklink::StatusItem item, int64_t* value) = 0;
};

DECKLINK_INTERFACE(IDeckLinkConfiguration, IUnknown, 0xCB71734A, 0xFE37, 0x4E8D, 0x8E, 0x13, 0x80,
                   0x21, 0x33, 0xA1, 0xC3, 0xF2) {
  virtual HRESULT GetFlag(zd::decklink::ConfigItem setting, BOOL* value) = 0;
  virtual HRESULT SetFlag(zd::decklink::ConfigItem setting, BOOL value) = 0;
  virtual HRESULT SetInt(zd::decklink::ConfigItem setting, int64_t value) = 0;
  virtual HRESULT WriteConfigurationToPreferences() = 0;
};

DECKLINK_INTERFACE(IDeckLinkKeyer, IUnknown, 0x89AFCAF5, 0x65F8, 0x421E, 0x98, 0xF7, 0x96, 0xFE,
                   0x5F, 0x5B, 0xFB, 0xA3) {
  virtual HRESULT Enable(BOOL external) = 0;
  virtual HRESULT SetLevel(uint8_t level) = 0;
  virtual HRESULT Disable() = 0;
};

namespace zd::decklink {

inline constexpr CLSID kIteratorClass = {
    0x1F2E109A, 0x8F4F, 0x49E4, {0x92, 0x03, 0x13, 0x55, 0x95, 0xCB, 0x6F, 0xA5}};
// What older drivers answer in place of IDeckLinkConfiguration.
inline constexpr IID kOlderConfiguration = {
    0xC679A35B, 0x610C, 0x4D09, {0xB7, 0x48, 0x1D, 0x04, 0x78, 0x10, 0x0F, 0xC0}};

}  // namespace zd::decklink
