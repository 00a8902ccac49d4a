// The one way in which the core's interface methods hand out a new frame.
#pragma once

#include "sdkcore/core.h"
#include "sdkcore/frame.h"

namespace zd::core {

// `makeContent` answers a FrameContent and may throw.
template <class Interface, class MakeContent>
HRESULT NewFrame(CoreCall call, Interface** out, MakeContent makeContent) try {
  RETURN_HR_IF_NULL(E_POINTER, out);
  *out = nullptr;
  RETURN_IF_FAILED(TheCore().faults.Check(call));
  const ComPtr<Frame> frame = MakeObject<Frame>(makeContent());
  return frame->Unknown()->QueryInterface(__uuidof(Interface), reinterpret_cast<void**>(out));
}
CATCH_RETURN()

}  // namespace zd::core
