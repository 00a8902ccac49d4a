// What goes to the card beside picture and sound: timecode, captions, VANC lines and packets.
#pragma once

#include "decklink/playout/outgoing_frame.h"
#include "media/ancillary/caption_output.h"
#include "platform/com/bstr.h"
#include "platform/decklink/output.h"
#include "proptree/node.h"

namespace zd::decklink::playout {

// The owner serialises its calls: for each frame BeginFrame and then OutputAncillary.
class AncillaryOutput {
 public:
  explicit AncillaryOutput(const XMLNodeImpl& settings);

  // Most models take VANC only beside a v210 picture.
  void SetCardModel(std::wstring_view model);

  // Answers the captions that the picture is to carry in line 21, if any.
  std::optional<Cea608Pairs> BeginFrame(const OutgoingFrame& frame, const VideoProps& target);
  // What the card refuses is left out.
  void OutputAncillary(const OutgoingFrame& frame, const VideoProps& target,
                       IDeckLinkOutput& output, IDeckLinkMutableVideoFrame& cardFrame);

 private:
  class Vanc;

  void OutputVanc(IUnknown* frame, const VideoProps& target, Vanc& vanc);
  int WriteCaptions(IUnknown* frame, double rate, V210Line line, int offset);
  int AncPacketsFromProps(IUnknown* frame, Vanc& vanc, int captionLine, int captionOffset) const;
  void OutputTimecode(const FrameTimecode& timecode, uint32_t format,
                      IDeckLinkMutableVideoFrame& cardFrame) const;

  const XMLNodeImpl& settings_;
  std::vector<Bstr> lineNames_;  // From line 1 on.
  MDecklinkCC captions_;
  bool alwaysTakesVanc_ = false;
};

}  // namespace zd::decklink::playout
