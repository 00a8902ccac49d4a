// How a renderer takes a client's frame, which another process may have made.
#pragma once

#include "interfaces/frame.h"
#include "platform/com/com_ptr.h"

namespace zd {

bool IsFrameFromThisProcess(IUnknown* frame);

// Does nothing for an object that is no frame.
void NotifyFrameTaken(IUnknown* frame);

// The frame itself when this process made it, otherwise a copy. E_NOINTERFACE for an object that is
// no frame; E_UNEXPECTED when a copy is needed and there is no SDK core.
HRESULT GetLocalFrame(IUnknown* frame, ComPtr<IFrameBuffer>& local);

}  // namespace zd
