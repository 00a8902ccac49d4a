// The pixel work of a copy into another pixel format.
#pragma once

#include "interfaces/media_types.h"
#include "platform/com/result.h"

#include <span>

namespace zd::core {

// Both props have the same width and number of rows, and describe a picture that lies within its
// bytes; the source's row bytes may be 0 for rows without padding. E_NOTIMPL for a pair of formats
// that the core does not convert.
HRESULT ConvertPicture(const VideoProps& from, std::span<const uint8_t> source,
                       const VideoProps& to, std::span<uint8_t> target);

}  // namespace zd::core
