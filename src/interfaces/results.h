// The results that the module answers with besides the common COM and DirectShow ones.
#pragma once

#include "declare.h"

namespace zd {

inline constexpr auto kErrorFileNotFound = static_cast<HRESULT>(0x80070002);
inline constexpr auto kErrorNotSupported = static_cast<HRESULT>(0x80070032);
inline constexpr auto kErrorEndOfMedia = static_cast<HRESULT>(0x8007044C);
inline constexpr auto kErrorNotFound = static_cast<HRESULT>(0x80070490);
inline constexpr auto kErrorInvalidIndex = static_cast<HRESULT>(0x80070585);
inline constexpr auto kErrorTimeout = static_cast<HRESULT>(0x800705B4);
// No device is selected, or a source has not delivered a frame yet.
inline constexpr auto kErrorEmpty = static_cast<HRESULT>(0x800710D2);
inline constexpr auto kErrorNoDevice = static_cast<HRESULT>(0x80040275);
inline constexpr auto kErrorNoSdkCore = static_cast<HRESULT>(0x80080001);

}  // namespace zd
