// The results that are particular to video conversion.
#pragma once

#include "platform/com/result.h"
#include "platform/imaging/plane.h"

#include <vfwmsgs.h>

namespace zd {

// This pair of pixel formats cannot be converted, or not in the way that was asked for.
inline constexpr auto kErrorNoConverter = static_cast<HRESULT>(0x80040201);
inline constexpr HRESULT kErrorUnusableFrame = VFW_E_INVALID_MEDIA_TYPE;
inline constexpr HRESULT kErrorConversionThrew = Win32Result(ERROR_EXCEPTION_IN_SERVICE);

constexpr HRESULT ResultOf(imaging::Status status) {
  if (status == imaging::Status::NoMemory) return E_OUTOFMEMORY;
  return status == imaging::Status::Ok ? S_OK : E_FAIL;
}

}  // namespace zd
