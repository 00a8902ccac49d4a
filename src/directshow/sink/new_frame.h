// The frames that the sink filter fills.
#pragma once

#include "foundation/sdk_service.h"
#include "platform/com/com_ptr.h"

namespace zd {

// The audio room is silent. Null when the core makes no frame.
inline ComPtr<IFrameBuffer> NewSinkFrame(size_t videoBytes, size_t audioBytes) {
  ComPtr<IFrameBuffer> frame;
  ISdkBufferService* service = QuerySdkService();
  const bool made = service && SUCCEEDED(service->CreateFrameBuffer(
                                   static_cast<uint32_t>(videoBytes),
                                   static_cast<uint32_t>(audioBytes), 0, frame.Put()));
  return made ? frame : nullptr;
}

}  // namespace zd
