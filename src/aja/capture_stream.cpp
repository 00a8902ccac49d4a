/*
 * Sets a claimed channel up for one signal and turns what its ring captures into timed SDK frames.
 * Start takes the format lock, then programs video, audio and routing before the ring runs; video
 * goes first because routing and ring use the buffer format that it reads back from the card.
 * TransferFrame fills one frame per call and stamps it from a running count, comparing the card's
 * report with the last one to find new timecodes and drops. Stop ends the ring before it gives up
 * the format.
 */
#include "aja/capture_stream.h"

#include "foundation/media_time.h"
#include "foundation/rounding.h"
#include "foundation/sdk_frame.h"
#include "foundation/video_props.h"
#include "media/timecode/timecode.h"

#include <algorithm>
#include <cstring>

namespace zd::aja {

using ntv2::RouterInput;

Signal ProbeInput(ntv2::INtv2Card& card, ntv2::InputSource input) {
  auto format = ntv2::VideoFormat::Unknown;
  const bool usable =
      SUCCEEDED(card.GetInputFormat(input, &format)) && FormatFromCard(format) != eMVF_Custom;
  return {input, usable ? format : ntv2::VideoFormat::Unknown};
}

HRESULT CaptureStream::Start(const Signal& signal) {
  RETURN_IF_FAILED(channel_.LockFormat(signal.format));
  // Each early return below gives the lock back here. Stop would not do it, because started_ is
  // still false then.
  auto unlock = OnScopeExit([&] { channel_.UnlockFormat(); });

  signal_ = signal;
  card_.EnableChannel(channel_.Number());
  RETURN_IF_FAILED(ConfigureVideo());
  ConfigureAudio();
  RETURN_IF_FAILED(ConfigureRouting());
  RETURN_IF_FAILED(channel_.StartRing(signal_.format, bufferFormat_));

  unlock.Dismiss();
  started_ = true;
  frames_ = 0;
  // Only the timecode is cleared. The drop count of the last run stays, so a first report with
  // another count makes the first frame a stream break.
  lastReport_.timecode = {};
  return S_OK;
}

void CaptureStream::Stop() {
  // The exchange makes a second call, or one after a failed Start, do nothing.
  if (!std::exchange(started_, false)) return;
  channel_.StopRing();
  channel_.UnlockFormat();
}

// A lost signal reads as Unknown and so counts as a change too. Reading the buffer format again
// also notices when something else has reprogrammed the channel.
bool CaptureStream::IsUnchanged() const {
  return ProbeInput(card_, signal_.input) == signal_ && ReadBufferFormat() == bufferFormat_;
}

HRESULT CaptureStream::ConfigureVideo() {
  const ntv2::Channel channel = channel_.Number();
  card_.SetBufferFormat(channel, ntv2::BufferFormat::Uyvy);
  card_.SetReference(ReferenceOf(signal_.input));
  RETURN_IF_FAILED(card_.SetVideoFormat(channel, signal_.format));
  // A change of the video format may have undone it.
  card_.SetBufferFormat(channel, ntv2::BufferFormat::Uyvy);
  channel_.SubscribeVertical();
  // A playout may have left the channel with VANC rows, which capture has no use for.
  card_.SetVancMode(channel, ntv2::VancMode::Off);

  // Size and props both follow from what the card has in the end.
  bufferFormat_ = ReadBufferFormat();
  props_.video = PropsFromCard(signal_.format, bufferFormat_);
  const uint32_t rasterBytes = channel_.RasterBytes(signal_.format, bufferFormat_);
  frameBytes_ = RoundedFrameBytes(rasterBytes);
  // For 1920x1080 UYVY the picture takes 4,147,200 bytes. If the card keeps 32 more rows of 3840
  // bytes, the raster is 4,270,080 bytes, vancBytes_ is 122,880, and frameBytes_ is rounded up to
  // 4,272,128. A raster smaller than the picture is refused below.
  vancBytes_ =
      static_cast<uint32_t>(std::max<int64_t>(0, rasterBytes - PictureBytes(props_.video)));
  const bool usable = props_.video.fourcc != 0 && rasterBytes >= PictureBytes(props_.video);
  return usable ? S_OK : kErrorFormatRefused;
}

void CaptureStream::ConfigureAudio() {
  const uint32_t channels = channel_.Device().audioChannels;
  // audioBlock_ then stays empty, which FillFrame takes as the sign that there is no audio.
  if (channels == 0) return;

  card_.SetAudioInput(channel_.AudioSystem(), signal_.input);
  // AudioSystem() gives either system 0 or the one with the channel's number, so both are
  // prepared. For channel 0 the same system is simply set twice.
  for (const ntv2::AudioSystem system : {0u, channel_.Number()}) {
    card_.SetAudioChannels(system, channels);
    card_.SetSampleRate(system, kSampleRate);
    card_.UseLargeAudioBuffer(system);
  }
  props_.audio = {static_cast<int32_t>(channels), kSampleRate, kSampleBits};
  audioBlock_.resize(kAudioBlockBytes);
}

HRESULT CaptureStream::ConfigureRouting() {
  std::vector<ntv2::Route> routes;
  ntv2::RouterSource source = RouterSourceOf(signal_.input);
  // An RGB buffer takes two routes: the input feeds the colour converter, whose RGB output then
  // becomes the source of the frame buffer. Any other buffer is fed straight from the input.
  if (IsRgbBuffer(bufferFormat_)) {
    routes.push_back(channel_.RouteTo(RouterInput::ColourConverter, source));
    source = CodesOfChannel(channel_.Number()).converterRgb;
  }
  routes.push_back(channel_.RouteTo(RouterInput::FrameBuffer, source));

  const auto connector = SdiConnectorOf(signal_.input);
  // Inputs without an SDI connector give no value here. A two-way connector may still be set as an
  // output, so it has to be turned round.
  if (connector && channel_.HasTwoWayConnectors()) {
    card_.SetSdiDirection(*connector, ntv2::Direction::Input);
  }
  return channel_.ApplyRoutes(routes);
}

ntv2::BufferFormat CaptureStream::ReadBufferFormat() const {
  auto format = ntv2::BufferFormat::None;
  card_.GetBufferFormat(channel_.Number(), &format);
  return format;
}

HRESULT CaptureStream::TransferFrame(ComPtr<IMFrame_I>& frame) {
  ntv2::CaptureReport report;
  if (const HRESULT result = FillFrame(frame, report); FAILED(result)) {
    // frames_ does not advance on a failure, so the next good frame takes the times of the lost
    // one. Only its stream break flag tells of the gap.
    lostFrame_ = true;
    return result;
  }
  const FrameTimes times = NextTimes(report);
  return frame->SetTimes(&times);
}

HRESULT CaptureStream::FillFrame(ComPtr<IMFrame_I>& frame, ntv2::CaptureReport& report) {
  RETURN_IF_FAILED(CreateFrameBuffer(frameBytes_, frame));
  FrameBufferInfo buffer;
  RETURN_IF_FAILED(frame->GetBufferInfo(&buffer));

  const auto audioRoom = static_cast<uint32_t>(audioBlock_.size());
  RETURN_IF_FAILED(card_.Capture(channel_.Crosspoint(),
                                 {.video = buffer.video,
                                  .audio = audioRoom > 0 ? audioBlock_.data() : nullptr,
                                  .videoBytes = frameBytes_,
                                  .audioBytes = audioRoom,
                                  .bufferFormat = bufferFormat_},
                                 &report));
  // Where the card kept its VANC rows, the picture lies below them.
  if (vancBytes_ > 0) {
    auto* const raster = static_cast<uint8_t*>(buffer.video);
    // The two ranges overlap whenever the VANC rows are smaller than the picture, so this has to
    // be a memmove.
    std::memmove(raster, raster + vancBytes_, static_cast<size_t>(PictureBytes(props_.video)));
  }
  RETURN_IF_FAILED(frame->SetAVProps(&props_, 0));
  RETURN_HR_IF(S_OK, audioRoom == 0);

  const uint32_t block = AudioBlockBytes(props_.audio);
  // Never more than the buffer holds, and only whole blocks: with a block of 64 bytes, a report of
  // 1000 bytes gives 960.
  const uint32_t audioBytes = std::min(report.audioBytes, audioRoom) / block * block;
  return frame->SetAudio(&props_.audio, audioBytes, audioBlock_.data());
}

FrameTimes CaptureStream::NextTimes(const ntv2::CaptureReport& report) {
  const double duration = FrameDurationFromRate(props_.video.rate);
  // Multiplying by the count keeps rounding errors from adding up. With a duration of 333,666.67
  // the start of frame 3 is 1,001,000, where adding rounded durations would give 1,001,001. Each
  // stop equals the next start.
  const auto startOf = [&](int64_t n) { return RoundToInt64(duration * static_cast<double>(n)); };
  FrameTimes times{.start = startOf(frames_), .stop = startOf(frames_ + 1), .flags = kLiveFrame};

  // The card repeats its last timecode while the signal carries none.
  if (report.timecode != lastReport_.timecode) times.timecode = DecodeTimecode(report.timecode);
  if (lostFrame_ || report.framesDropped != lastReport_.framesDropped) times.flags |= kStreamBreak;

  ++frames_;
  lastReport_ = report;
  lostFrame_ = false;
  return times;
}

FrameTimecode CaptureStream::DecodeTimecode(const ntv2::Rp188& words) const {
  ntv2::Timecode read;
  if (FAILED(card_.DecodeTimecode(words, &read))) return {};
  return TimecodeFromCard({read.hours, read.minutes, read.seconds, read.frames, read.dropFrame},
                          props_.video.rate);
}

}  // namespace zd::aja
