/*
 * Turns video samples into frames. MakeFrame first settles the times, which may drop the picture
 * before anything is copied, then either decodes a Motion JPEG picture or copies an uncompressed
 * one, and sets the times on the result last. With time correction on, live pictures are placed by
 * the audio clock, each continuing one starting where the last stopped, so lastStop_ ties one call
 * to the next and samples must come in order. A null frame means that the picture is dropped.
 */
#include "directshow/sink/video_path.h"

#include "directshow/sink/new_frame.h"
#include "directshow/sink/sink_settings.h"
#include "foundation/activation_scope.h"
#include "foundation/fast_copy.h"
#include "foundation/media_time.h"
#include "foundation/sdk_frame.h"
#include "foundation/video_props.h"
#include "framework/object_props.h"
#include "framework/packet.h"
#include "platform/imaging/colour_matrix.h"
#include "platform/imaging/pixels.h"

#include <emmintrin.h>

namespace zd {
namespace {

using namespace sink_settings;

// A picture ends this much before the audio clock, so that its sound has arrived.
constexpr int64_t kLag = kTicksPerMillisecond;
// What a picture is taken to have spent on its way from the device.
constexpr int64_t kCaptureLatency = 15 * kTicksPerMillisecond;

// The rate comes from the sample when the media type has no plausible one.
VideoProps PropsFor(const StreamSample& sample) {
  constexpr double kHighestRate = 1000;
  constexpr int64_t kDefaultDuration = 333'667;

  VideoProps props = sample.format.video;
  if (props.rate > 0 && props.rate <= kHighestRate) return props;
  // A stated duration counts from 1 ms up to 10 s; any other, such as 0, becomes 333667 ticks,
  // about 29.97 pictures a second.
  const bool plausible =
      sample.duration >= kTicksPerMillisecond && sample.duration <= 10 * kTicksPerSecond;
  int64_t duration = plausible ? sample.duration : kDefaultDuration;
  props.rate = kTicksPerSecond / SnapFrameDuration(duration);
  return props;
}

// Copies RGB32 pictures whose rows have no padding and makes them opaque in the same pass, so that
// the picture is read once. False, and nothing copied, for any other layout.
bool CopyOpaque(std::span<uint8_t> target, std::span<const uint8_t> source, const VideoProps& video,
                int32_t rowBytes) {
  constexpr size_t kBlock = sizeof(__m128i);
  constexpr int32_t kPixelBytes = 4;

  const size_t pixelBytes = size_t{kPixelBytes} * video.width * PropsRows(video);
  // Streaming stores need a target aligned to 16 bytes, while the source may lie anywhere. The
  // caller must provide a target at least as long as the source, as the tail below copies all that
  // is left of it.
  if (rowBytes != kPixelBytes * video.width || pixelBytes > source.size() ||
      reinterpret_cast<uintptr_t>(target.data()) % kBlock != 0) {
    return false;
  }
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000));
  auto* to = reinterpret_cast<__m128i*>(target.data());
  const auto* from = reinterpret_cast<const __m128i_u*>(source.data());
#pragma GCC unroll 4
  for (size_t i = 0; i < pixelBytes / kBlock; ++i) {
    _mm_stream_si128(to + i, _mm_or_si128(_mm_loadu_si128(from + i), alpha));
  }
  // Streaming stores are weakly ordered, so the fence makes them visible before anything that
  // hands the frame on.
  _mm_sfence();
  const size_t done = pixelBytes / kBlock * kBlock;
  std::copy(source.begin() + done, source.end(), target.begin() + done);
  // Up to three pixels remain after the blocks. For 1000 bytes, 62 blocks cover 992, and the alpha
  // bytes at 995 and 999 are set here.
  for (size_t i = done + kPixelBytes - 1; i < pixelBytes; i += kPixelBytes) {
    target[i] = imaging::kOpaque;
  }
  return true;
}

ComPtr<IFrameBuffer> CopyPicture(const StreamSample& sample, const VideoProps& video) {
  constexpr int kAlphaChannel = 3;

  // Some drivers leave the length of a whole picture unset.
  const size_t needed = sample.format.pictureBytes;
  const size_t length = sample.length != 0 ? sample.length : needed;
  // The data may be longer than the picture, but must lie within the buffer.
  if (needed == 0 || length < needed || length > sample.buffer.size()) return nullptr;

  const auto frame = NewSinkFrame(length, 0);
  const std::span<uint8_t> picture = FramePicture(frame.Get());
  if (picture.size() < length) return nullptr;
  const auto bytes = sample.buffer.first(length);
  const bool opaque =
      video.fourcc == kRGB32 && CopyOpaque(picture, bytes, video, sample.format.rowBytes);
  if (!opaque) FastCopyAligned(picture.data(), bytes.data(), length);

  AVProps props{.video = video};
  props.video.rowBytes = sample.format.rowBytes;
  if (video.fourcc == kRGB32 && !opaque) {
    imaging::SetChannel4Ch({picture.data(), props.video.rowBytes}, {video.width, PropsRows(video)},
                           kAlphaChannel, imaging::kOpaque);
  }
  return SUCCEEDED(frame->SetAVProps(&props)) ? frame : nullptr;
}

ComPtr<IZDPacket> MakePacket(std::span<const uint8_t> bytes, const VideoProps& props,
                             const FrameTimes& times) {
  // The stream info points into this string, so it must live until the packet has been created.
  const Bstr tag(L"mjpeg");
  const M_STREAM_INFO stream{.mediaType = eZDMediaType::Video,
                             .timeBaseNumerator = 1,
                             .timeBaseDenominator = kTicksPerSecond,
                             .width = props.width,
                             .height = PropsRows(props),
                             .frameRate = props.rate,
                             .tag = tag.Get()};
  const PacketInfo info{.size = static_cast<int32_t>(bytes.size()),
                        .data = bytes.data(),
                        .decodingTime = times.start,
                        .presentationTime = times.start,
                        .duration = times.stop - times.start,
                        .key = 1};
  ComPtr<IZDPacket> packet;
  CCoZDPacket::Create(packet.Put(), &stream, &info);
  return packet;
}

}  // namespace

ComPtr<IFrameBuffer> VideoPath::MakeFrame(const StreamSample& sample, bool expectsAudio) {
  const auto times = TimesFor(sample, expectsAudio);
  if (!times) return nullptr;
  const VideoProps props = PropsFor(sample);
  const auto frame =
      sample.format.mjpeg ? Decode(sample, props, *times) : CopyPicture(sample, props);
  return frame && SUCCEEDED(frame->SetTimes(&*times)) ? frame : nullptr;
}

// Nothing while the audio that the picture should be timed by has not begun.
std::optional<FrameTimes> VideoPath::TimesFor(const StreamSample& sample, bool expectsAudio) {
  FrameTimes times = sample.times;
  if (settings_.Get(kVideoIgnoreTime)) {
    times.start = times.stop = 0;
    return times;
  }
  if (!settings_.Get(kVideoCorrectTime)) return times;

  // The first picture of a segment that is not live skips this and keeps its own times.
  if (sample.live || sample.segment.state != SegmentState::New) {
    const int64_t audioNow = clockMap_.MapClock(sample.now);
    // Below 1 there is no audio time to go by: with audio expected the picture is dropped,
    // otherwise a continuing stream goes by the stream time.
    if (audioNow < 1 && expectsAudio) return std::nullopt;
    if (sample.segment.state == SegmentState::Continuing) {
      const int64_t lag = std::min(kLag, settings_.Get(kVideoMaxLag) * kTicksPerMillisecond);
      times.start = lastStop_;
      // With the audio clock at 10.040 s, a last stop of 10.000 s and a lag of 1 ms, the picture
      // runs from 10.000 to 10.039 s. If the clock has not moved on, the picture still gets one
      // tick, so continuing times do not run backwards.
      times.stop = std::max(audioNow < 1 ? sample.now : audioNow - lag, times.start + 1);
    } else {
      // There is no earlier picture to continue from. At 5.000 s, with a duration of 40 ms, this
      // one runs from 4.945 to 5.000 s.
      times.start = audioNow - sample.duration - kCaptureLatency;
      times.stop = audioNow;
    }
  }
  lastStop_ = times.stop;
  return times;
}

ComPtr<IFrameBuffer> VideoPath::Decode(const StreamSample& sample, const VideoProps& props,
                                       const FrameTimes& times) {
  constexpr int64_t kNoTimeout = -1;

  if (sample.length == 0 || !EnsureDecoder()) return nullptr;
  const auto packet = MakePacket(sample.buffer.first(sample.length), props, times);
  if (!packet) return nullptr;
  ComPtr<IUnknown> decoded;
  decoder_->DecodePacket(packet.Get(), kNoTimeout, 0, decoded.Put(),
                         Bstr(L"attach_packets=true").Get());
  if (decoded) FrameQueryByName(decoded.Get(), kEncodedPacketName, packet.Get());
  return decoded.As<IFrameBuffer>();
}

bool VideoPath::EnsureDecoder() {
  if (decoder_) return true;
  ActivationScope manifest;
  manifest.ActivateModuleManifest();
  // A failure is not remembered, so the next picture tries again.
  if (FAILED(CoCreate(CLSID_MjpegDecoder, decoder_, CLSCTX_ALL))) return false;
  SetObjectProps(decoder_.Get(), kConvertJpegRangeKey, L"false");
  return true;
}

}  // namespace zd
