// A frame as the packer sees it.
#pragma once

#include "foundation/media_time.h"
#include "interfaces/frame.h"
#include "platform/com/com_ptr.h"

#include <span>

namespace zd {

struct ReceivedFrame {
  ComPtr<IFrameBuffer> buffer;
  FrameTimes times;
  AVProps props;
  std::span<uint8_t> video;
  std::span<const uint8_t> audio;  // Valid until the frame's audio is replaced.

  // E_INVALIDARG for anything but a frame.
  HRESULT Read(IUnknown* frame) {
    buffer = Query<IFrameBuffer>(frame);
    RETURN_HR_IF_NULL(E_INVALIDARG, buffer);
    uint32_t videoBytes = 0, audioBytes = 0;
    void *picture = nullptr, *sound = nullptr;
    RETURN_IF_FAILED(
        buffer->GetContent(&times, &props, &videoBytes, &picture, &audioBytes, &sound));
    video = {static_cast<uint8_t*>(picture), picture ? videoBytes : 0};
    audio = {static_cast<const uint8_t*>(sound), sound ? audioBytes : 0};
    return S_OK;
  }
};

}  // namespace zd
