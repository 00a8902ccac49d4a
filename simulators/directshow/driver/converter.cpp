#include "simulators/directshow/driver/converter.h"

#include "directshow/media_types/video_type.h"
#include "foundation/text.h"
#include "simulators/directshow/driver/hardware.h"

namespace zd::sim::dshow {
namespace {

using Outputs = std::optional<MediaTypeList>;

Outputs SplitDv(const AM_MEDIA_TYPE& input) {
  if (input.subtype != SubtypeFromFourCC(kDvVideo)) return std::nullopt;
  return MediaTypeList{VideoType({kDvVideo, 720, 576}), AudioType()};
}

Outputs Demultiplex(const AM_MEDIA_TYPE& input) {
  return input.subtype == MEDIASUBTYPE_MPEG2_TRANSPORT ? Outputs(std::in_place) : std::nullopt;
}

Outputs Decode(const AM_MEDIA_TYPE& input, REFGUID coding, FourCC decoded) {
  ImageFormat image;
  if (input.subtype != coding || FAILED(ImageFormatFromMediaType(input, image))) {
    return std::nullopt;
  }
  return MediaTypeList{VideoType({decoded, image.width, image.height}, GetAvgTimePerFrame(input))};
}

Outputs DecodeDv(const AM_MEDIA_TYPE& input) {
  return Decode(input, SubtypeFromFourCC(kDvVideo), kYUY2);
}

Outputs DecodeMpeg2(const AM_MEDIA_TYPE& input) {
  return Decode(input, MEDIASUBTYPE_MPEG2_VIDEO, kYUY2);
}

template <FourCC kDecoded>
Outputs DecodeMjpeg(const AM_MEDIA_TYPE& input) {
  return Decode(input, MEDIASUBTYPE_MJPG, kDecoded);
}

}  // namespace

const ConverterKind kDvSplitter{CLSID_DVSplitter, "DvSplitter", SplitDv};
const ConverterKind kDvDecoder{CLSID_DVVideoCodec, "DvDecoder", DecodeDv};
const ConverterKind kDemultiplexer{CLSID_MPEG2Demultiplexer, "Demultiplexer", Demultiplex};
const ConverterKind kMpeg2Decoder{kMpeg2DecoderClass, "Mpeg2Decoder", DecodeMpeg2};
const ConverterKind kMjpegDecoder{CLSID_MjpegDec, "MjpegDecoder", DecodeMjpeg<kRGB32>};
const ConverterKind kCardMjpegDecoder{kCardMjpegDecoderClass, "CardMjpegDecoder",
                                      DecodeMjpeg<kUYVY>};

HRESULT Converter::FinalConstruct() { return Hardware::Instance().Log().Record(kind_.name); }

HRESULT Converter::CreateOutputPin(AM_MEDIA_TYPE* type, LPWSTR name, IPin** pin) try {
  RETURN_HR_IF(E_POINTER, !type || !name);
  RETURN_HR_IF(VFW_E_NOT_STOPPED, State() != State_Stopped);
  return ComPtr<IPin>(&outputs_.emplace_back(Unknown(), *this, name, *type)).CopyTo(pin);
}
CATCH_RETURN()

PinList Converter::Pins() {
  PinList pins{&input_};
  for (IPin& output : outputs_) pins.emplace_back(&output);
  return pins;
}

HRESULT Converter::BeforeStateChange(FILTER_STATE from, FILTER_STATE to) {
  for (const Output& output : outputs_) {
    if (from == State_Stopped) RETURN_IF_FAILED(output.Activate());
    if (to == State_Stopped) RETURN_IF_FAILED(output.Deactivate());
  }
  return S_OK;
}

HRESULT Converter::Input::Receive(IMediaSample* sample) try {
  RETURN_HR_IF_NULL(E_POINTER, sample);
  RETURN_HR_IF(VFW_E_WRONG_STATE, owner_.State() == State_Stopped);
  const Unit unit = ReadCodedSample(*sample);
  // Sound pins come last, and deliver first.
  for (auto output = owner_.outputs_.rbegin(); output != owner_.outputs_.rend(); ++output) {
    if (output->fed) RETURN_IF_FAILED(output->Emit(unit));
  }
  return S_OK;
}
CATCH_RETURN()

bool Converter::Input::Accepts(const AM_MEDIA_TYPE& type) {
  return owner_.kind_.outputsFor(type).has_value();
}

HRESULT Converter::Input::OnConnected() {
  auto& outputs = owner_.outputs_;
  const MediaTypeList types = owner_.kind_.outputsFor(Type()).value_or(MediaTypeList());
  for (size_t i = 0; i < types.size(); ++i) {
    if (i == outputs.size())
      outputs.emplace_back(owner_.Unknown(), owner_, Format(L"Out %u", i), types[i]);
    outputs[i].offered = types[i];
  }
  return S_OK;
}

HRESULT Converter::Output::MapPID(ULONG count, ULONG* streams, MEDIA_SAMPLE_CONTENT content) {
  constexpr ULONG kVideoStream = 0x810;
  constexpr ULONG kAudioStream = 0x814;
  RETURN_HR_IF(E_INVALIDARG, count != 1 || !streams);
  SIMULATED_CALL(Hardware::Instance().Log(), "MapPID", *streams, content);
  fed = content == MEDIA_ELEMENTARY_STREAM &&
        *streams == (offered.majortype == MEDIATYPE_Video ? kVideoStream : kAudioStream);
  return S_OK;
}

}  // namespace zd::sim::dshow
