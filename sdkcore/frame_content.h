// All that a frame holds, as a plain value, and the ways to derive one from another.
#pragma once

#include "foundation/named_map.h"
#include "interfaces/frame.h"
#include "platform/com/com_ptr.h"
#include "sdkcore/block_pool.h"

namespace zd::core {

// A value when there are no bytes.
struct SideData {
  std::vector<uint8_t> bytes;
  const void* value = nullptr;
};

// Copying this shares the picture and the audio, and nothing else.
struct FrameContent {
  AVProps props;
  FrameTimes times;
  SharedBytes picture;
  SharedBytes audio;
  NamedMap<SideData> sideData;
  NamedMap<std::wstring> texts;
  NamedMap<ComPtr<IUnknown>> objects;
};

// These throw ComError.

// Null bytes give silence.
SharedBytes NewAudio(size_t size, const void* bytes);
// The bytes are a client's, so a fault in reading them is an error and no crash.
SharedBytes NewPicture(size_t size, const void* bytes);

// Turns a copy of a frame's content into the content of a copy of the frame.
void Separate(FrameContent& content, CopyKind kind, FourCC fourcc);

// As much as the interfaces of a frame from another core give away.
FrameContent ImportContent(IUnknown* frame);

// Throws unless the props describe a picture that lies within the bytes.
void RequireDescribedPicture(const FrameContent& content);

}  // namespace zd::core
