/*
 * Unpacks a client's frame into times, props and two spans, which view the memory that the frame
 * reports instead of copying it, while buffer holds the frame itself.
 */
#include "decklink/playout/outgoing_frame.h"

#include "foundation/media_time.h"
#include "foundation/video_props.h"
#include "media/playout/frame_intake.h"

namespace zd::decklink::playout {

OutgoingFrame::OutgoingFrame(IFrameBuffer& frame) : buffer(&frame) {
  uint32_t videoBytes = 0;
  uint32_t audioBytes = 0;
  void* video = nullptr;
  void* audio = nullptr;
  ThrowIfFailed(frame.GetContent(&times, &props, &videoBytes, &video, &audioBytes, &audio));
  CompleteVideoProps(props.video);
  if (video) picture = {static_cast<const uint8_t*>(video), videoBytes};
  if (audio) sound = {static_cast<const uint8_t*>(audio), audioBytes};
}

std::span<const uint8_t> OutgoingFrame::SoundToPlay() const {
  const bool plays = !IsPausedFrame(times) && IsValidAudioProps(props.audio);
  return plays ? sound : std::span<const uint8_t>();
}

int64_t OutgoingFrame::SampleCount() const {
  const int32_t blockBytes = AudioBlockBytes(props.audio);
  // With blocks of 4 bytes, 7,680 bytes are 1,920 samples. A block size of 0 answers 0 instead of
  // dividing by it.
  return blockBytes > 0 ? std::ssize(sound) / blockBytes : 0;
}

}  // namespace zd::decklink::playout
