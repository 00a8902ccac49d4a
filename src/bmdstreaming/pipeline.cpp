/*
 * Each packet is copied into a sample of its own and queued to its decoder, which hands its output
 * back through the callbacks bound in the constructor. A picture is merely stored, while a block
 * of audio also sends off the frames that it completes. Open has to come before the packets,
 * because OnPicture uses the service and the input from the setup.
 */
#include "bmdstreaming/pipeline.h"

#include "bmdstreaming/decoded_frame.h"
#include "bmdstreaming/decoder_classes.h"
#include "bmdstreaming/decoder_types.h"
#include "bmdstreaming/samples.h"

namespace zd::streaming {
namespace {

// Goes in front of each NAL unit, as an H.264 byte stream marks where a unit begins. AAC frames
// are queued without a prefix.
constexpr uint8_t kStartCode[] = {0, 0, 0, 1};

HRESULT QueuePacket(DecoderMft& decoder, std::span<const uint8_t> prefix,
                    std::span<const uint8_t> payload, int64_t time) {
  ComPtr<IMFSample> sample;
  RETURN_IF_FAILED(MakeSample(prefix, payload, time, sample));
  return decoder.Queue(*sample);
}

}  // namespace

DecodingPipeline::DecodingPipeline(FrameSink& sink)
    : sink_(sink),
      videoDecoder_(std::bind_front(&DecodingPipeline::OnPicture, this)),
      audioDecoder_(std::bind_front(&DecodingPipeline::OnAudio, this)) {}

HRESULT DecodingPipeline::Open(Setup setup) {
  setup_ = std::move(setup);
  // Stop leaves the timer interrupted, and without this reset the first Wait would fail and no
  // frame would go out.
  timer_.Reset();

  ComPtr<IMFMediaType> type;
  RETURN_IF_FAILED(CreateH264Type(type));
  RETURN_IF_FAILED(videoDecoder_.Open(kH264DecoderClass, *type));
  RETURN_IF_FAILED(CreateAacType(setup_.audioChannels, type));
  return audioDecoder_.Open(kAacDecoderClass, *type);
}

void DecodingPipeline::Stop() {
  // Comes first because the audio worker may be asleep in Wait, inside OnAudio. The assembler is
  // emptied last, as the decoders' callbacks fill it until they are stopped.
  timer_.Interrupt();
  videoDecoder_.Stop();
  sink_.RunWithProducerReleased([this] { audioDecoder_.Stop(); });
  assembler_.Reset();
}

HRESULT DecodingPipeline::PutNalUnit(std::span<const uint8_t> payload, int64_t time) {
  return QueuePacket(videoDecoder_, kStartCode, payload, time);
}

HRESULT DecodingPipeline::PutAacFrame(std::span<const uint8_t> payload, int64_t time) {
  return QueuePacket(audioDecoder_, {}, payload, time);
}

void DecodingPipeline::OnPicture(const AVProps& props, IMFSample& sample) {
  auto frame = FrameFromSample(*setup_.service, props.video, sample, setup_.input);
  if (frame) assembler_.PutVideo(std::move(frame));
}

void DecodingPipeline::OnAudio(const AVProps& props, IMFSample& sample) {
  if (const LockedSample audio(sample); !audio.Bytes().empty()) {
    LONGLONG time = 0;
    sample.GetSampleTime(&time);
    assembler_.PutAudio(props.audio, audio.Bytes(), time);
  }
  // One block can complete several frames, for example two of 40 ms with 80 ms of audio. An
  // interrupted wait drops the frame in hand and leaves the rest to Stop.
  while (const auto frame = assembler_.TakeFrame()) {
    if (!timer_.Wait(*frame)) return;
    sink_.OnCapturedFrame(*frame);
  }
}

}  // namespace zd::streaming
