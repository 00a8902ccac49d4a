// What every renderer does with a client's frame before it queues or plays it.
#pragma once

#include "framework/local_frame.h"
#include "media/video/frame_transformer.h"

namespace zd {

// Counts, in a renderer's statistics node, the puts that its queue refused. Clients know it under
// this spelling.
inline constexpr std::wstring_view kRefusedPuts = L"buffer_overlow";

// Any thread may call.
class FrameIntake {
 public:
  // A frame of this process, cropped, mirrored and rotated as the hints (an attribute list) and the
  // settings say: the client's own frame when there is nothing to do. Fails as GetLocalFrame does.
  HRESULT PrepareFrame(IUnknown* frame, std::wstring_view hints, const XMLNodeImpl& settings,
                       ComPtr<IFrameBuffer>& prepared);

 private:
  FrameTransformer transformer_;
};

// What a put answers once it has offered its frame to the queue: S_FALSE, counted in the node
// "stat", for a refusal.
HRESULT QueuedPutResult(int32_t queueAnswer, XMLNodeImpl& settings);

// The frames of a pause repeat audio that has been played already.
constexpr bool IsPausedFrame(const FrameTimes& times) {
  return (times.flags & kStreamBreak) && (times.flags & kStreamPaused);
}

}  // namespace zd
