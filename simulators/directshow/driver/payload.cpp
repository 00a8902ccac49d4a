#include "simulators/directshow/driver/payload.h"

#include "directshow/media_types/video_type.h"
#include "foundation/media_time.h"
#include "foundation/video_props.h"
#include "platform/com/com_ptr.h"
#include "simulators/common/test_tone.h"

#include <wincodec.h>

#include <algorithm>

namespace zd::sim::dshow {
namespace {

// Layer 2 at 256 kbit/s and 48 kHz. A frame with nothing but this header is silence.
constexpr uint8_t kMpegAudioHeader[] = {0xFF, 0xFD, 0xC4, 0x04};
constexpr size_t kMpegAudioFrameBytes = 768;
constexpr int64_t kMpegAudioFrameTime = 240'000;

// Like the drivers of sound cards, which ask for far more than a live stream can use.
constexpr int64_t kAudioBufferTime = kTicksPerSecond / 2;

size_t EncodeJpeg(const VideoProps& props, std::vector<uint8_t> picture, std::span<uint8_t> out) {
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapEncoder> encoder;
  ComPtr<IWICBitmapFrameEncode> frame;
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  ThrowIfFailed(CoCreate(CLSID_WICImagingFactory, factory));
  ThrowIfFailed(factory->CreateStream(stream.Put()));
  ThrowIfFailed(stream->InitializeFromMemory(out.data(), out.size()));
  ThrowIfFailed(factory->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, encoder.Put()));
  ThrowIfFailed(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache));
  ThrowIfFailed(encoder->CreateNewFrame(frame.Put(), nullptr));
  ThrowIfFailed(frame->Initialize(nullptr));
  ThrowIfFailed(frame->SetSize(props.width, PropsRows(props)));
  ThrowIfFailed(frame->SetPixelFormat(&format));
  ThrowIfFailed(
      frame->WritePixels(PropsRows(props), PropsRowBytes(props), picture.size(), picture.data()));
  ThrowIfFailed(frame->Commit());
  ThrowIfFailed(encoder->Commit());

  ULARGE_INTEGER end{};
  ThrowIfFailed(stream->Seek({}, STREAM_SEEK_CUR, &end));
  return end.QuadPart;
}

size_t AppendNumber(uint32_t number, std::span<uint8_t> buffer, size_t used) {
  std::memcpy(&buffer[used], &number, sizeof number);
  return used + sizeof number;
}

size_t WritePcm(const AudioProps& props, const Unit& unit, std::span<uint8_t> buffer) {
  const int64_t first = TimeToAudioSamples(unit.start, props);
  const size_t block = SampleFrameBytes(props);
  const size_t samples =
      std::min<size_t>(TimeToAudioSamples(unit.stop, props) - first, buffer.size() / block);
  WriteTone(props, first, buffer.first(samples * block));
  return samples * block;
}

size_t WriteMpegSilence(const Unit& unit, std::span<uint8_t> buffer) {
  const size_t frames = unit.stop / kMpegAudioFrameTime - unit.start / kMpegAudioFrameTime;
  std::ranges::fill(buffer, 0);
  for (size_t i = 0; i < frames; ++i) {
    std::ranges::copy(kMpegAudioHeader, &buffer[i * kMpegAudioFrameBytes]);
  }
  return frames * kMpegAudioFrameBytes;
}

}  // namespace

Payload::Payload(const MediaType& type) {
  MediaTypeToVideoProps(type, video_);
  if (type.subtype == MEDIASUBTYPE_MPEG1AudioPayload) {
    kind_ = Kind::MpegAudio;
  } else if (SUCCEEDED(MediaTypeToWaveFormat(type, audio_)) && IsValidAudioProps(audio_)) {
    kind_ = Kind::Pcm;
  } else if (video_.fourcc == kMJPG) {
    kind_ = Kind::Jpeg;
    video_ = {.fourcc = kRGB24, .width = video_.width, .height = -PropsRows(video_)};
    picture_.emplace(video_);
  } else if (ImageFormatFromTable(type) && IsPackedVideoProps(video_)) {
    kind_ = Kind::Picture;
    picture_.emplace(video_);
  }
}

size_t Payload::LargestSample() const {
  constexpr size_t kCodedBytes = 4096;
  if (kind_ == Kind::Pcm) return AudioBytesFromTime(audio_, kAudioBufferTime);
  return picture_ ? picture_->Bytes() : kCodedBytes;
}

// A picture that cannot be coded (the imaging component is not registered) is not delivered, rather
// than ending the device's thread, which a stepped clock would wait for.
size_t Payload::WriteJpeg(const Unit& unit, std::span<uint8_t> buffer) const try {
  const std::span<uint8_t> coded = buffer.first(buffer.size() - sizeof unit.number);
  return AppendNumber(unit.number, buffer, EncodeJpeg(video_, picture_->Draw(unit.number), coded));
} catch (const ComError&) {
  return 0;
}

size_t Payload::Write(const Unit& unit, std::span<uint8_t> buffer) const {
  switch (kind_) {
    case Kind::Pcm: return WritePcm(audio_, unit, buffer);
    case Kind::MpegAudio: return WriteMpegSilence(unit, buffer);
    case Kind::Opaque: return AppendNumber(unit.number, buffer, 0);
    case Kind::Jpeg: return WriteJpeg(unit, buffer);
    case Kind::Picture: break;
  }
  picture_->Draw(unit.number, buffer);
  return picture_->Bytes();
}

Unit ReadCodedSample(IMediaSample& sample) {
  Unit unit;
  sample.GetTime(&unit.start, &unit.stop);
  BYTE* bytes = nullptr;
  const auto length = static_cast<size_t>(sample.GetActualDataLength());
  if (SUCCEEDED(sample.GetPointer(&bytes)) && length >= sizeof unit.number) {
    std::memcpy(&unit.number, bytes + length - sizeof unit.number, sizeof unit.number);
  }
  return unit;
}

}  // namespace zd::sim::dshow
