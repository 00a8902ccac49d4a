// Readable names for the identifiers that occur in filter graphs.
#pragma once

#include "platform/com/result.h"

#include <string>

namespace zd {

// A known name, the code of a fourcc or wave-tag subtype, or else the identifier in braces.
std::wstring DShowGuidName(REFGUID id);

}  // namespace zd
