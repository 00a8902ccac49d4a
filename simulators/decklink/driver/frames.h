// The frames, packets and ancillary data that a simulated card hands out.
#pragma once

#include "platform/com/object.h"
#include "platform/decklink/frames.h"
#include "simulators/decklink/driver/board.h"

namespace zd::sim {

// Counted among its card's live objects.
class CardObject : public ComObjectRoot {
 protected:
  explicit CardObject(Board& board) : board_(board) { ++board_.liveObjects; }
  ~CardObject() { --board_.liveObjects; }

  Board& board_;
};

class Ancillary : public CardObject, public IDeckLinkVideoFrameAncillary {
 public:
  using Interfaces = InterfaceMap<IDeckLinkVideoFrameAncillary>;

  // Lines that are not given are blank in a captured frame, and zero in one to be played.
  enum class Ground { Blank, Zero };

  Ancillary(Board& board, int width, PixelFormat pixels, Ground ground, VancLines lines = {});

  PixelFormat GetPixelFormat() override { return pixels_; }
  HRESULT GetLineBuffer(uint32_t line, void** bytes) override;

  // The lines that have been written to.
  VancLines Written() const;

 private:
  void Fill(uint32_t line, std::span<uint8_t> bytes) const;

  const int width_;
  const PixelFormat pixels_;
  const Ground ground_;
  const VancLines given_;
  std::map<uint32_t, Buffer> lines_;  // Made when first asked for.
};

// Serves as a captured frame and as one to be played.
class VideoFrame : public CardObject,
                   public IDeckLinkVideoInputFrame,
                   public IDeckLinkMutableVideoFrame {
 public:
  using Interfaces = InterfaceMap<IDeckLinkVideoInputFrame, IDeckLinkMutableVideoFrame,
                                  InterfaceVia<IDeckLinkVideoFrame, IDeckLinkMutableVideoFrame>>;

  struct Content {
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    PixelFormat pixels = PixelFormat::None;
    uint32_t flags = 0;
    int64_t hardwareTime = 0;
    int64_t duration = 0;
    Timecodes timecodes;
    ComPtr<IDeckLinkVideoFrameAncillary> ancillary;
  };

  // The picture's memory is the allocator's, or the card's own when there is none.
  static HRESULT Create(Board& board, Content content, IDeckLinkMemoryAllocator* allocator,
                        ComPtr<VideoFrame>& frame);

  VideoFrame(Board& board, Content content) : CardObject(board), content_(std::move(content)) {}
  void FinalRelease();

  std::span<uint8_t> Picture() const { return picture_; }

  int32_t GetWidth() override { return content_.width; }
  int32_t GetHeight() override { return content_.height; }
  int32_t GetRowBytes() override { return content_.rowBytes; }
  PixelFormat GetPixelFormat() override { return content_.pixels; }
  uint32_t GetFlags() override { return content_.flags; }
  HRESULT GetBytes(void** bytes) override;
  HRESULT GetTimecode(decklink::TimecodeFormat format, IDeckLinkTimecode** timecode) override;
  HRESULT GetAncillaryData(IDeckLinkVideoFrameAncillary** ancillary) override;

  HRESULT GetHardwareReferenceTimestamp(int64_t scale, int64_t* time, int64_t* duration) override;

  HRESULT SetTimecodeFromComponents(decklink::TimecodeFormat format, uint8_t hours, uint8_t minutes,
                                    uint8_t seconds, uint8_t frames, uint32_t flags) override;
  HRESULT SetAncillaryData(IDeckLinkVideoFrameAncillary* ancillary) override;

 private:
  Content content_;
  std::span<uint8_t> picture_;
  ComPtr<IDeckLinkMemoryAllocator> allocator_;
  Buffer own_;
};

class AudioPacket : public CardObject, public IDeckLinkAudioInputPacket {
 public:
  using Interfaces = InterfaceMap<IDeckLinkAudioInputPacket>;

  AudioPacket(Board& board, const AudioProps& format, int32_t samples);

  std::span<uint8_t> Sound() const { return buffer_->Bytes(); }

  int32_t GetSampleFrameCount() override { return samples_; }
  HRESULT GetBytes(void** bytes) override;

 private:
  const int32_t samples_;
  const Buffer buffer_;
};

// What the card finds in a frame that it is given to play. The frame may be a client's own view of
// one of the card's, so it is read through its interface.
void ReadFrame(IDeckLinkVideoFrame& frame, bool keepPicture, PlayedFrame& played);

}  // namespace zd::sim
