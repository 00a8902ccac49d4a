// The way of a frame through the output port.
#include "decklink/common/card_queries.h"
#include "decklink/common/format_maps.h"
#include "decklink/playout/output_port.h"
#include "decklink/playout/settings.h"
#include "decklink/playout/stereo_frame.h"
#include "foundation/media_time.h"

#include <vfwmsgs.h>

namespace zd::decklink::playout {
namespace {

// A selection counts as fixed only once it is complete. WishFor then takes it in place of the
// frame's own format, and NeedsOtherVideo stops reopening for other pictures.
bool IsFixed(const VideoProps& selected) { return IsPropsValid(selected, Validity::Complete); }

// A negative channel count is a choice too, though not a valid format: the frames' channels then
// cause no reopening, and WishFor passes the number on as it is.
bool IsFixed(const AudioProps& selected) {
  return IsValidAudioProps(selected) || selected.channels < 0;
}

// Both must agree, so a 3D picture does not count as shown by a 2D output of the same mode.
bool Shows(const OutputFormat& output, uint32_t format) {
  return output.mode == DisplayModeFromFormat(format) &&
         output.IsStereo() == IsDualStream3D(format);
}

}  // namespace

HRESULT OutputPort::ProcessFrame(IFrameBuffer& buffer) {
  const OutgoingFrame frame(buffer);
  const StatNode stat = GetStatNode(root_);

  const auto lock = Enter();
  // Closing and opening are separate steps, so a changed format, an output closed by a client and
  // the very first frame all go through the same Open.
  if (open_ && (NeedsOtherVideo(frame) || NeedsMoreChannels(frame))) CloseOutput();
  if (!open_) RETURN_IF_FAILED(Open(frame));

  if (frame.HasPicture()) return OutputFrame(frame, stat);
  if (!frame.SoundToPlay().empty()) open_->Engine().PutAudio(frame, stat);
  return S_OK;
}

// A picture whose format the card does not have is scaled to the one that is open.
bool OutputPort::NeedsOtherVideo(const OutgoingFrame& frame) {
  const VideoProps& video = frame.props.video;
  // Sound alone opened the output. The first frame that brings a complete format, its own or the
  // selected one, reopens it with video.
  if (!open_->Format().HasVideo()) return IsPropsValid(WishFor(frame).video, Validity::Complete);
  // The preferred format counts beside the open one: if 1080p50 was wanted and the card settled
  // for 1080i50, further 1080p50 frames must not reopen the output each time.
  return !Shows(cause_.preferred, video.format) && !Shows(open_->Format(), video.format) &&
         !IsFixed(formats_.GetVideoPropsSlot(FormatListType::Selected)) &&
         IsOutputModeSupported(Output().Get(), video);
}

bool OutputPort::NeedsMoreChannels(const OutgoingFrame& frame) {
  const AudioProps& audio = frame.props.audio;
  // If a frame with 8 channels opened the output and the card took 2, the limit is 8: another 8
  // changes nothing, 16 reopens if the card has them, and fewer never do.
  return audio.channels > std::max(open_->Format().audio.channels, cause_.frameChannels) &&
         !IsFixed(formats_.GetAudioPropsSlot(FormatListType::Selected)) &&
         IsValidAudioProps(audio) && IsAudioSupported(Output().Get(), audio);
}

OutputWish OutputPort::WishFor(const OutgoingFrame& frame) {
  // The frame's channel count is left out of the wish. Open notes it in cause_, where
  // NeedsMoreChannels looks for it.
  OutputWish wish{.video = frame.props.video,
                  .audioBits = frame.props.audio.bits,
                  .keying = keying_,
                  .tenBit = root_.Get(kTenBit)};
  if (const auto video = formats_.GetVideoPropsSlot(FormatListType::Selected); IsFixed(video)) {
    wish.video = video;
  }
  if (const auto audio = formats_.GetAudioPropsSlot(FormatListType::Selected); IsFixed(audio)) {
    wish.audioBits = audio.bits;
    wish.audioChannels = audio.channels;
  }
  return wish;
}

HRESULT OutputPort::Open(const OutgoingFrame& frame) {
  const ComPtr<IDeckLinkOutput> output = Output();
  RETURN_HR_IF_NULL(VFW_E_WRONG_STATE, output);
  // Read only while open_ is set, so what a failed attempt leaves here does no harm.
  cause_ = {PreferredFormat(WishFor(frame), GetDeckLinkModelName(output.Get()).display),
            frame.props.audio.channels};
  SetOpeningQueueBounds(frame, cause_.preferred.mode);

  auto opening = std::make_unique<OpenOutput>(*output, root_, pacer_);
  // Left set, it would make CloseOutput call DisableVideoOutput on top of the reset of open_.
  probed_ = false;
  RETURN_IF_FAILED(opening->Start(cause_.preferred, *link_, poolBuffers_));
  // Only a started output gets here. After a failure open_ stays null, and the next frame tries
  // again.
  open_ = std::move(opening);
  ApplyChoices();
  return S_OK;
}

// They hold until the next put sets its own.
void OutputPort::SetOpeningQueueBounds(const OutgoingFrame& frame, DisplayMode mode) {
  constexpr double kHighRate = 50;
  // Doubling keeps the time that is buffered: a setting of 5 is 200 ms at 25 frames a second, and
  // so are the 10 frames it becomes at 50.
  const int64_t factor = FormatFrameRate(FormatFromDisplayMode(mode)) >= kHighRate ? 2 : 1;
  const auto bound = [&](const Setting<int32_t>& setting) {
    // The product is 64 bits wide before it is clamped: 1,500,000,000 doubled ends at INT32_MAX
    // instead of wrapping, and a negative setting becomes 0.
    return static_cast<int32_t>(std::clamp<int64_t>(root_.Get(setting) * factor, 0, INT32_MAX));
  };
  if (frame.IsLive()) {
    queue_.SetLimits(bound(kOpeningLiveBuffersMin), bound(kOpeningLiveBuffersMax),
                     WhenFull::Refuse);
  } else {
    queue_.SetLimits(0, bound(kOpeningFileBuffers), WhenFull::Refuse);
  }
}

HRESULT OutputPort::OutputFrame(const OutgoingFrame& frame, const StatNode& stat) {
  // It stays so, also for a client's thread: the next frame will need it again.
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);

  const ComPtr<IDeckLinkOutput> output = Output();
  VideoProps target = open_->Format().Picture();
  target.aspectMode = formats_.GetVideoPropsSlot(FormatListType::Selected).aspectMode;

  // BeginFrame has to come before the picture is made, because the captions it answers are drawn
  // into it. OutputAncillary needs the finished card frame and so comes after.
  const PictureJob job{target, keying_, ancillary_.BeginFrame(frame, target)};
  ComPtr<IDeckLinkMutableVideoFrame> cardFrame;
  if (const HRESULT made = pictures_.MakeCardFrame(*output, frame, job, cardFrame); FAILED(made)) {
    stat.Count(kStatError);
    return made;
  }
  // This target still has the row bytes of the open format: MakeCardFrame changes only its own
  // copy of the job.
  ancillary_.OutputAncillary(frame, target, *output, *cardFrame);

  ComPtr<IDeckLinkVideoFrame> sent = cardFrame;
  if (open_->Format().IsStereo()) sent = MakeStereoFrame(*cardFrame);
  open_->Engine().PutFrame(frame, *sent, stat);
  statistics_.UpdateStatistics(frame, stat);
  return S_OK;
}

}  // namespace zd::decklink::playout
