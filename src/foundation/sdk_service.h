// The process-wide access to the SDK core's service object.
#pragma once

#include "interfaces/sdk_core.h"

namespace zd {

// Both are created on first use and kept until the process ends, so callers need no reference.
// Null while the core cannot be had; every call then tries again.
ISdkService* GetSdkServiceObject();
ISdkBufferService* QuerySdkService();

}  // namespace zd
