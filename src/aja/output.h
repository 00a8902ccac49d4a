// The output engine of one card channel: a put starts it in the frame's format, and its thread
// keeps the card's ring filled.
#pragma once

#include "aja/frame_slot.h"
#include "aja/output_setup.h"
#include "foundation/worker_thread.h"

namespace zd::aja {

// The owner serialises all calls but the const ones. The thread takes none of its locks.
class AJARenderer {
 public:
  AJARenderer(std::unique_ptr<AJAChannel> channel, XMLNodePtr settings)
      : channel_(std::move(channel)), settings_(std::move(settings)) {}
  ~AJARenderer() { CloseOutput(); }

  const AJAChannel& Channel() const { return *channel_; }

  // Starts the output, or starts it again for another format: kErrorChannelInUse and
  // kErrorFormatRefused leave it closed. kErrorTimeout when the card takes no frames.
  HRESULT PutFrame(IMFrame_I& frame);
  // Waits for the thread, and gives up the channel.
  void CloseOutput();

 private:
  // A frame that has left the slot, with its share of the audio.
  struct Transfer {
    OutputFrame frame;
    std::span<const uint8_t> audio;
  };

  HRESULT StartOutput(const VideoProps& props);
  bool IsOutputActive();
  ntv2::Rp188 EncodeTimecode(const FrameTimecode& timecode, uint32_t format) const;

  // On the thread.
  void ThreadProc();
  bool RingHasRoom() const;
  std::optional<Transfer> TakeFrame(uint32_t number);
  HRESULT TransferFrame(const Transfer& transfer) const;

  const std::unique_ptr<AJAChannel> channel_;
  const XMLNodePtr settings_;
  PictureStager stager_;
  FrameSlot slot_;
  OutputFormat format_;  // Changes only while there is no thread.
  std::vector<uint8_t> audioBlock_;
  WorkerThread thread_;
};

}  // namespace zd::aja
