// Attaches to a frame what came in its vertical blanking: raw lines, captions and packets.
#pragma once

#include "decklink/capture/frame_picture.h"
#include "media/ancillary/vanc_block.h"
#include "platform/com/handle.h"
#include "proptree/node.h"

namespace zd::decklink::capture {

// Keeps its memory from frame to frame. The owner serialises its calls.
class FrameVanc {
 public:
  // As far as the settings ask for it. What cannot be read is left out.
  void Attach(IDeckLinkVideoInputFrame& video, const XMLNodeImpl& settings,
              const FrameDraft& draft);

  // The next frame that dumps creates the file anew.
  void CloseDump() { dump_.Close(); }

 private:
  class CachedLineList {
   public:
    const LineList& Of(const std::wstring& text);

   private:
    std::wstring text_;
    LineList list_;
  };

  void CaptureVanc(const VancLineReader& read, const VideoProps& lineProps,
                   const XMLNodeImpl& settings, const FrameDraft& draft);
  void Dump(const std::wstring& path);

  CachedLineList rawLines_;
  CachedLineList captionLines_;
  std::vector<uint8_t> records_;
  VancBlock block_;
  UniqueHandle dump_;
};

}  // namespace zd::decklink::capture
