#include "simulators/ntv2/driver/card.h"

#include "aja/maps.h"
#include "foundation/video_props.h"
#include "simulators/ntv2/driver/tables.h"

namespace zd::sim {

using namespace ntv2;

Ntv2Card::Ntv2Card(Ntv2CardProfile profile, Pace pace)
    : profile_(std::move(profile)), channels_(profile_.channels), audio_(profile_.audioSystems) {
  Store(kTaskModeField, kTasksByDriver);
  CreatePorts(pace);
}

DeviceInfo Ntv2Card::Describe(uint32_t boardNumber) const {
  DeviceInfo info{.deviceId = profile_.deviceId,
                  .boardNumber = boardNumber,
                  .boardType = kScanBoardMask,
                  .channels = profile_.channels,
                  .videoInputs = profile_.videoInputs,
                  .videoOutputs = profile_.videoOutputs,
                  .audioSystems = profile_.audioSystems,
                  .audioChannels = profile_.audioChannels};
  profile_.identifier.copy(info.identifier, sizeof info.identifier - 1);
  return info;
}

template <class State, class Value>
HRESULT Ntv2Card::Read(const std::vector<State>& states, uint32_t index, Value State::* field,
                       Value* out) {
  RETURN_HR_IF_NULL(E_POINTER, out);
  RETURN_HR_IF(E_INVALIDARG, index >= states.size());
  std::shared_lock lock(lock_);
  *out = states[index].*field;
  return S_OK;
}

template <class State, class Value>
HRESULT Ntv2Card::Write(std::vector<State>& states, uint32_t index, Value State::* field,
                        Value value) {
  RETURN_HR_IF(E_INVALIDARG, index >= states.size());
  std::scoped_lock lock(lock_);
  states[index].*field = value;
  return S_OK;
}

template <class State>
HRESULT Ntv2Card::WriteControl(std::vector<State>& states, uint32_t index, uint32_t bits,
                               bool set) {
  uint32_t control = 0;
  RETURN_IF_FAILED(Read(states, index, &State::control, &control));
  return Write(states, index, &State::control, set ? control | bits : control & ~bits);
}

BOOL Ntv2Card::CanDoVideoFormat(VideoFormat format) {
  const FormatClass kind = FormatRow(aja::FormatFromCard(format)).formatClass;
  return kind != FormatClass::None && (profile_.has4K || kind != FormatClass::FourK);
}

BOOL Ntv2Card::CanDoInputSource(InputSource source) {
  if (const auto connector = aja::SdiConnectorOf(source)) return *connector < profile_.videoInputs;
  return source == InputSource::Hdmi ? profile_.hasHdmi
                                     : source == InputSource::Analog && profile_.hasAnalog;
}

BOOL Ntv2Card::CanDoWidget(Widget widget) {
  return widget == Widget::HdmiOutput ? profile_.hasHdmi : profile_.hasAnalog;
}

uint32_t Ntv2Card::RasterBytes(VideoFormat format, BufferFormat bufferFormat, VancMode vanc) {
  return static_cast<uint32_t>(PictureBytes(RasterOf(format, bufferFormat, vanc)));
}

uint32_t Ntv2Card::SamplesInFrame(FrameRate rate, uint32_t sampleRate, uint32_t frame) {
  return static_cast<uint32_t>(SamplesBefore(rate, sampleRate, frame + int64_t{1}) -
                               SamplesBefore(rate, sampleRate, frame));
}

uint32_t Ntv2Card::Register(const RegisterField& field) {
  std::scoped_lock lock(lock_);
  return (registers_[field.number] & field.mask) >> field.shift;
}

void Ntv2Card::Store(const RegisterField& field, uint32_t value) {
  std::scoped_lock lock(lock_);
  uint32_t& word = registers_[field.number];
  word = (word & ~field.mask) | (value << field.shift & field.mask);
}

HRESULT Ntv2Card::ReadRegister(const RegisterField& field, uint32_t* value) {
  SIMULATED_CALL(log_, "ReadRegister", field.number);
  RETURN_HR_IF_NULL(E_POINTER, value);
  *value = Register(field);
  return S_OK;
}

HRESULT Ntv2Card::WriteRegister(const RegisterField& field, uint32_t value) {
  SIMULATED_CALL(log_, "WriteRegister", field.number, value);
  Store(field, value);
  return S_OK;
}

HRESULT Ntv2Card::WriteChannelControl(Channel channel, uint32_t bits, BOOL set) {
  SIMULATED_CALL(log_, "WriteChannelControl", channel, bits, set);
  return WriteControl(channels_, channel, bits, set);
}

HRESULT Ntv2Card::WriteAudioControl(AudioSystem system, uint32_t bits, BOOL set) {
  SIMULATED_CALL(log_, "WriteAudioControl", system, bits, set);
  return WriteControl(audio_, system, bits, set);
}

HRESULT Ntv2Card::EnableChannel(Channel channel) {
  SIMULATED_CALL(log_, "EnableChannel", channel);
  return Write(channels_, channel, &Ntv2ChannelState::enabled, true);
}

void Ntv2Card::SetSignal(InputSource input, const Ntv2Signal& signal) {
  std::scoped_lock lock(lock_);
  signals_[input] = signal;
}

Ntv2Signal Ntv2Card::SignalOn(InputSource input) {
  if (!CanDoInputSource(input)) return {};
  std::scoped_lock lock(lock_);
  const auto connector = aja::SdiConnectorOf(input);
  const bool transmits = connector && *connector < channels_.size() &&
                         channels_[*connector].direction == Direction::Output;
  return transmits ? Ntv2Signal{} : signals_.try_emplace(input, profile_.signal).first->second;
}

HRESULT Ntv2Card::GetInputFormat(InputSource source, VideoFormat* format) {
  SIMULATED_CALL(log_, "GetInputFormat", source);
  RETURN_HR_IF_NULL(E_POINTER, format);
  RETURN_HR_IF(E_INVALIDARG, !CanDoInputSource(source));
  *format = SignalOn(source).format;
  return S_OK;
}

// Outside multiformat mode all channels have one format.
HRESULT Ntv2Card::SetVideoFormat(Channel channel, VideoFormat format) {
  SIMULATED_CALL(log_, "SetVideoFormat", channel, format);
  RETURN_HR_IF(E_INVALIDARG, channel >= channels_.size() || !CanDoVideoFormat(format));
  const bool multiformat = Register(kMultiformatField) != 0;
  std::scoped_lock lock(lock_);
  for (Channel other = 0; other < channels_.size(); ++other) {
    if (multiformat && other != channel) continue;
    channels_[other].format = format;
    channels_[other].rate = aja::FrameRateOf(format);
  }
  return S_OK;
}

HRESULT Ntv2Card::GetFrameRate(Channel channel, FrameRate* rate) {
  SIMULATED_CALL(log_, "GetFrameRate", channel);
  return Read(channels_, channel, &Ntv2ChannelState::rate, rate);
}

HRESULT Ntv2Card::SetFrameRate(Channel channel, FrameRate rate) {
  SIMULATED_CALL(log_, "SetFrameRate", channel, rate);
  return Write(channels_, channel, &Ntv2ChannelState::rate, rate);
}

HRESULT Ntv2Card::GetBufferFormat(Channel channel, BufferFormat* format) {
  SIMULATED_CALL(log_, "GetBufferFormat", channel);
  return Read(channels_, channel, &Ntv2ChannelState::bufferFormat, format);
}

HRESULT Ntv2Card::SetBufferFormat(Channel channel, BufferFormat format) {
  SIMULATED_CALL(log_, "SetBufferFormat", channel, format);
  return Write(channels_, channel, &Ntv2ChannelState::bufferFormat, format);
}

HRESULT Ntv2Card::GetVancMode(Channel channel, VancMode* mode) {
  SIMULATED_CALL(log_, "GetVancMode", channel);
  return Read(channels_, channel, &Ntv2ChannelState::vanc, mode);
}

HRESULT Ntv2Card::SetVancMode(Channel channel, VancMode mode) {
  SIMULATED_CALL(log_, "SetVancMode", channel, mode);
  return Write(channels_, channel, &Ntv2ChannelState::vanc, mode);
}

HRESULT Ntv2Card::GetReference(ReferenceSource* source) {
  SIMULATED_CALL(log_, "GetReference");
  RETURN_HR_IF_NULL(E_POINTER, source);
  *source = reference_;
  return S_OK;
}

HRESULT Ntv2Card::SetReference(ReferenceSource source) {
  SIMULATED_CALL(log_, "SetReference", source);
  RETURN_HR_IF(E_INVALIDARG, source >= ReferenceSource::Invalid);
  reference_ = source;
  return S_OK;
}

HRESULT Ntv2Card::GetSdiDirection(Channel connector, Direction* direction) {
  SIMULATED_CALL(log_, "GetSdiDirection", connector);
  return Read(channels_, connector, &Ntv2ChannelState::direction, direction);
}

HRESULT Ntv2Card::SetSdiDirection(Channel connector, Direction direction) {
  SIMULATED_CALL(log_, "SetSdiDirection", connector, direction);
  return Write(channels_, connector, &Ntv2ChannelState::direction, direction);
}

HRESULT Ntv2Card::SetSdiOutputStandard(Channel connector, VideoFormat format) {
  SIMULATED_CALL(log_, "SetSdiOutputStandard", connector, format);
  return Write(channels_, connector, &Ntv2ChannelState::outputStandard, format);
}

HRESULT Ntv2Card::SetAudioInput(AudioSystem system, InputSource source) {
  SIMULATED_CALL(log_, "SetAudioInput", system, source);
  return Write(audio_, system, &Ntv2AudioState::input, source);
}

HRESULT Ntv2Card::SetAudioChannels(AudioSystem system, uint32_t channels) {
  SIMULATED_CALL(log_, "SetAudioChannels", system, channels);
  RETURN_HR_IF(E_INVALIDARG, channels > profile_.audioChannels);
  return Write(audio_, system, &Ntv2AudioState::channels, channels);
}

HRESULT Ntv2Card::GetSampleRate(AudioSystem system, uint32_t* rate) {
  SIMULATED_CALL(log_, "GetSampleRate", system);
  return Read(audio_, system, &Ntv2AudioState::rate, rate);
}

HRESULT Ntv2Card::SetSampleRate(AudioSystem system, uint32_t rate) {
  SIMULATED_CALL(log_, "SetSampleRate", system, rate);
  RETURN_HR_IF(E_INVALIDARG, rate != 48000 && rate != 96000);
  return Write(audio_, system, &Ntv2AudioState::rate, rate);
}

HRESULT Ntv2Card::UseLargeAudioBuffer(AudioSystem system) {
  SIMULATED_CALL(log_, "UseLargeAudioBuffer", system);
  return Write(audio_, system, &Ntv2AudioState::largeBuffer, true);
}

HRESULT Ntv2Card::SetSdiOutputAudio(Channel connector, AudioSystem system) {
  SIMULATED_CALL(log_, "SetSdiOutputAudio", connector, system);
  RETURN_HR_IF(E_INVALIDARG, system >= audio_.size());
  return Write(channels_, connector, &Ntv2ChannelState::outputAudio, system);
}

void Ntv2Card::GetRouterField(RouterInput input, Channel channel, RegisterField* field) {
  *field = RouterFieldOf(input, channel);
}

HRESULT Ntv2Card::ApplyRoutes(const Route* routes, uint32_t count) {
  SIMULATED_CALL(log_, "ApplyRoutes", count);
  RETURN_HR_IF_NULL(E_POINTER, routes);
  for (const Route& route : std::span(routes, count)) {
    Store(route.input, static_cast<uint32_t>(route.source));
  }
  return S_OK;
}

uint32_t Ntv2Card::RoutedTo(RouterInput input, Channel channel) {
  return Register(RouterFieldOf(input, channel));
}

HRESULT Ntv2Card::EncodeTimecode(const Timecode& timecode, TimecodeFormat format, Rp188* words) {
  SIMULATED_CALL(log_, "EncodeTimecode", format);
  RETURN_HR_IF_NULL(E_POINTER, words);
  *words = PackTimecode(timecode, format);
  return S_OK;
}

HRESULT Ntv2Card::DecodeTimecode(const Rp188& words, Timecode* timecode) {
  SIMULATED_CALL(log_, "DecodeTimecode");
  RETURN_HR_IF_NULL(E_POINTER, timecode);
  *timecode = UnpackTimecode(words);
  return S_OK;
}

Ntv2ChannelState Ntv2Card::ChannelState(Channel channel) {
  std::shared_lock lock(lock_);
  return channels_.at(channel);
}

Ntv2AudioState Ntv2Card::AudioState(AudioSystem system) {
  std::shared_lock lock(lock_);
  return audio_.at(system);
}

}  // namespace zd::sim
