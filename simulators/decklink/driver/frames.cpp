/*
 * Implements the objects that pass between a simulated card and its client, and reads back the
 * frames a client gives for playing. A VideoFrame holds its description in `content_` and its
 * pixels either in a client allocator's buffer or in one from the board. An Ancillary makes its
 * lines when they are first asked for, and Written() later picks out those with something in them.
 * ReadFrame() goes the opposite way to the getters: it gathers address, picture number, timecodes
 * and ancillary lines into a PlayedFrame, which can then travel to an input.
 */
#include "simulators/decklink/driver/frames.h"

#include "foundation/video_props.h"
#include "simulators/common/test_picture.h"
#include "simulators/common/test_tone.h"

#include <algorithm>

namespace zd::sim {
namespace {

using enum decklink::TimecodeFormat;
constexpr decklink::TimecodeFormat kTimecodeFormats[] = {Rp188Vitc1, Rp188Ltc,   Rp188Vitc2,
                                                         Vitc,       VitcField2, Serial};
// The three RP188 formats must stay at the front of the list above, in the order in which a
// request for Rp188Any tries them.
constexpr auto kRp188Formats = std::span(kTimecodeFormats).first<3>();

constexpr int kStandardDefinitionWidth = 720;
constexpr int kSmallHighDefinitionWidth = 1280;

// The lines before the first field's picture.
uint32_t LastVancLine(int width) {
  return width <= kStandardDefinitionWidth ? 22 : width == kSmallHighDefinitionWidth ? 25 : 41;
}

// Packet words keep their low eight bits; the blanking after them keeps its level.
void NarrowVancLine(std::span<const uint8_t> v210, std::span<uint8_t> bytes) {
  const Words samples = UnpackV210(v210);
  bool blank = true;
  // Runs backwards, because only from the end can the blanking after the last packet be told from
  // blank-looking words inside one. The first word that is not blank ends that state for all words
  // before it. A trailing luma of 64 is shifted to 16, while a packet word 0x161 keeps its low
  // byte, 0x61.
  for (size_t i = std::min(bytes.size(), samples.size()); i-- > 0;) {
    blank = blank && samples[i] == (i % 2 ? kBlankLuma : kBlankChroma);
    bytes[i] = static_cast<uint8_t>(blank ? samples[i] >> 2 : samples[i]);
  }
}

class Timecode : public CardObject, public IDeckLinkTimecode {
 public:
  using Interfaces = InterfaceMap<IDeckLinkTimecode>;

  Timecode(Board& board, const CardTimecode& value) : CardObject(board), value_(value) {}

  HRESULT GetComponents(uint8_t* hours, uint8_t* minutes, uint8_t* seconds,
                        uint8_t* frames) override {
    SIMULATED_CALL(board_.log, "Timecode.GetComponents");
    RETURN_IF_FAILED(Answer(hours, value_.hours));
    RETURN_IF_FAILED(Answer(minutes, value_.minutes));
    RETURN_IF_FAILED(Answer(seconds, value_.seconds));
    return Answer(frames, value_.frames);
  }
  uint32_t GetFlags() override { return value_.flags; }

 private:
  const CardTimecode value_;
};

Timecodes ReadTimecodes(IDeckLinkVideoFrame& frame) {
  Timecodes found;
  for (const auto format : kTimecodeFormats) {
    ComPtr<IDeckLinkTimecode> timecode;
    // A missing timecode is answered with S_FALSE, which counts as success, so the test must be
    // for S_OK itself.
    if (frame.GetTimecode(format, timecode.Put()) != S_OK) continue;
    CardTimecode& value = found[format];
    timecode->GetComponents(&value.hours, &value.minutes, &value.seconds, &value.frames);
    value.flags = timecode->GetFlags();
  }
  return found;
}

// Null unless the frame is stereo and has a right eye. The reference to that eye is released on
// return, so the address serves to identify the picture and does not keep it alive.
void* RightEyeAddress(IDeckLinkVideoFrame& frame) {
  void* bytes = nullptr;
  ComPtr<IDeckLinkVideoFrame> eye;
  const auto stereo = Query<IDeckLinkVideoFrame3DExtensions>(&frame);
  if (stereo && SUCCEEDED(stereo->GetFrameForRightEye(eye.Put())) && eye) eye->GetBytes(&bytes);
  return bytes;
}

}  // namespace

Ancillary::Ancillary(Board& board, int width, PixelFormat pixels, Ground ground, VancLines lines)
    : CardObject(board),
      width_(width),
      pixels_(pixels),
      ground_(ground),
      given_(std::move(lines)) {}

// Tells three cases apart: a given line is served whatever its number, a line given as empty has a
// null address, and a line that was not given must lie between 1 and the last line before the
// picture.
HRESULT Ancillary::GetLineBuffer(uint32_t line, void** bytes) {
  SIMULATED_CALL(board_.log, "Ancillary.GetLineBuffer", line);
  const auto given = given_.find(line);
  if (given == given_.end()) {
    RETURN_HR_IF(E_INVALIDARG, line < 1 || line > LastVancLine(width_));
  } else if (given->second.empty()) {
    return Answer(bytes, nullptr);
  }

  // A line keeps its buffer once made, so asking again returns the same memory with the client's
  // writes still in it.
  Buffer& buffer = lines_[line];
  if (!buffer) {
    buffer = board_.TakeBuffer(RowBytes(pixels_ == PixelFormat::Yuv10 ? kV210 : kUYVY, width_));
    Fill(line, buffer->Bytes());
  }
  return Answer(bytes, buffer->Data());
}

void Ancillary::Fill(uint32_t line, std::span<uint8_t> bytes) const {
  // Written() takes a nonzero byte as the sign that a line was used, so a line to be played has to
  // start as zeros.
  std::ranges::fill(bytes, 0);
  if (ground_ == Ground::Zero) return;

  const auto given = given_.find(line);
  const std::vector<uint8_t> v210 = given == given_.end() ? VancLine(width_, {}) : given->second;
  if (pixels_ == PixelFormat::Yuv10) {
    std::copy_n(v210.begin(), std::min(v210.size(), bytes.size()), bytes.begin());
  } else {
    NarrowVancLine(v210, bytes);
  }
}

VancLines Ancillary::Written() const {
  VancLines written;
  for (const auto& [line, buffer] : lines_) {
    const std::span bytes = buffer->Bytes();
    // A line that was asked for but left at zero is not reported.
    if (std::ranges::any_of(bytes, std::identity())) written[line] = {bytes.begin(), bytes.end()};
  }
  return written;
}

HRESULT VideoFrame::Create(Board& board, Content content, IDeckLinkMemoryAllocator* allocator,
                           ComPtr<VideoFrame>& frame) {
  // Worked out before `content` is moved from in the next statement.
  const uint32_t size = content.rowBytes * content.height;
  auto made = MakeObject<VideoFrame>(board, std::move(content));
  if (allocator) {
    void* bytes = nullptr;
    // On failure `allocator_` is still unset, so the release of the unfinished frame does not hand
    // back a buffer that was never received. The caller's `frame` stays as it was.
    RETURN_IF_FAILED(allocator->AllocateBuffer(size, &bytes));
    made->allocator_ = allocator;
    made->picture_ = {static_cast<uint8_t*>(bytes), size};
  } else {
    made->own_ = board.TakeBuffer(size);
    made->picture_ = made->own_->Bytes();
  }
  frame = std::move(made);
  return S_OK;
}

// Returns the picture to the allocator it came from. Memory taken from the board belongs to `own_`
// and goes with it.
void VideoFrame::FinalRelease() {
  if (allocator_) allocator_->ReleaseBuffer(picture_.data());
}

HRESULT VideoFrame::GetBytes(void** bytes) {
  SIMULATED_CALL(board_.log, "Frame.GetBytes");
  return Answer(bytes, picture_.data());
}

HRESULT VideoFrame::GetTimecode(decklink::TimecodeFormat format, IDeckLinkTimecode** timecode) {
  RETURN_IF_FAILED(Answer(timecode, nullptr));
  SIMULATED_CALL(board_.log, "Frame.GetTimecode", format);
  using Formats = std::span<const decklink::TimecodeFormat>;
  // Rp188Any stands for a search through three formats, any other value just for itself. With only
  // Rp188Ltc present, a request for Rp188Any misses Rp188Vitc1 and then returns the Rp188Ltc one.
  for (const auto wanted : format == Rp188Any ? Formats(kRp188Formats) : Formats(&format, 1)) {
    const auto found = content_.timecodes.find(wanted);
    if (found == content_.timecodes.end()) continue;
    return MakeObject<Timecode>(board_, found->second).CopyTo(timecode);
  }
  return S_FALSE;
}

HRESULT VideoFrame::GetAncillaryData(IDeckLinkVideoFrameAncillary** ancillary) {
  SIMULATED_CALL(board_.log, "Frame.GetAncillaryData");
  RETURN_IF_FAILED(content_.ancillary.CopyTo(ancillary));
  return content_.ancillary ? S_OK : S_FALSE;
}

HRESULT VideoFrame::GetHardwareReferenceTimestamp(int64_t scale, int64_t* time, int64_t* duration) {
  SIMULATED_CALL(board_.log, "Frame.GetHardwareReferenceTimestamp", scale);
  RETURN_HR_IF(E_INVALIDARG, scale < 1);
  RETURN_IF_FAILED(Answer(time, Rescale(content_.hardwareTime, kTicksPerSecond, scale)));
  return Answer(duration, Rescale(content_.duration, kTicksPerSecond, scale));
}

HRESULT VideoFrame::SetTimecodeFromComponents(decklink::TimecodeFormat format, uint8_t hours,
                                              uint8_t minutes, uint8_t seconds, uint8_t frames,
                                              uint32_t flags) {
  SIMULATED_CALL(board_.log, "Frame.SetTimecodeFromComponents", format, hours, minutes, seconds,
                 frames, flags);
  // Rp188Any is not in the list and is refused here: it can be asked for, but a timecode must be
  // stored under a definite format. Storing one twice replaces the first.
  RETURN_HR_IF(E_INVALIDARG, std::ranges::count(kTimecodeFormats, format) == 0);
  content_.timecodes[format] = {hours, minutes, seconds, frames, flags};
  return S_OK;
}

HRESULT VideoFrame::SetAncillaryData(IDeckLinkVideoFrameAncillary* ancillary) {
  SIMULATED_CALL(board_.log, "Frame.SetAncillaryData");
  // Takes only the simulator's own class, since ReadFrame() needs its Written(). Null fails the
  // cast too and is refused.
  RETURN_HR_IF(E_INVALIDARG, !dynamic_cast<Ancillary*>(ancillary));
  content_.ancillary = ancillary;
  return S_OK;
}

AudioPacket::AudioPacket(Board& board, const AudioProps& format, int32_t samples)
    : CardObject(board),
      samples_(samples),
      buffer_(board.TakeBuffer(samples * SampleFrameBytes(format))) {}

HRESULT AudioPacket::GetBytes(void** bytes) {
  SIMULATED_CALL(board_.log, "Audio.GetBytes");
  return Answer(bytes, buffer_->Data());
}

// The caller must have set `played.mode`, from which the picture's size follows. If the frame
// gives no bytes, `played` is left unchanged.
void ReadFrame(IDeckLinkVideoFrame& frame, bool keepPicture, PlayedFrame& played) {
  void* bytes = nullptr;
  if (FAILED(frame.GetBytes(&bytes))) return;
  played.video = PictureFormat(played.mode, frame.GetPixelFormat());
  // The frame may have longer rows than the format needs, so its own row length has to be in place
  // before the picture's extent is computed.
  played.video.rowBytes = frame.GetRowBytes();
  const std::span picture(static_cast<const uint8_t*>(bytes),
                          static_cast<size_t>(played.video.rowBytes) * PropsRows(played.video));
  played.address = bytes;
  played.rightEyeAddress = RightEyeAddress(frame);
  played.pictureNumber = ReadPictureNumber(played.video, picture);
  if (keepPicture) {
    // Copies the pixels, so that they stay valid after the client reuses or releases the frame.
    played.picture = std::make_shared<std::vector<uint8_t>>(picture.begin(), picture.end());
  }

  played.timecodes = ReadTimecodes(frame);
  ComPtr<IDeckLinkVideoFrameAncillary> ancillary;
  // The result needs no check: without ancillary data the pointer stays null, and so does the cast
  // below.
  frame.GetAncillaryData(ancillary.Put());
  if (const auto* ours = dynamic_cast<Ancillary*>(ancillary.Get())) played.vanc = ours->Written();
}

}  // namespace zd::sim
