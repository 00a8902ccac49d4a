/*
 * Keeps the named audio inputs and mixes them into one stream, in which each input has its own run
 * of channels. The lock guards only the list: callers copy shared pointers out of it, so an input
 * stays alive while it is read even if it is removed meanwhile. ReadAudio works out how many
 * samples a frame needs, asks every input for that many and interleaves the answers.
 */
#include "directshow/packer/multi_input_file.h"

#include "interfaces/results.h"
#include "media/audio/audio_conversion.h"

#include <vfwmsgs.h>

namespace zd {
namespace {

constexpr HRESULT kNoInput = VFW_E_NO_AUDIO_HARDWARE;
constexpr int64_t kLongestEmptySpan = 100;

// Floats count as wider than integers of their size.
int32_t WiderBits(int32_t a, int32_t b) {
  return a == kFloatBits || b == kFloatBits ? kFloatBits : std::max(a, b);
}

AudioProps Mixed(std::span<const AudioProps> formats) {
  AudioProps mixed;
  for (const AudioProps& format : formats) {
    mixed.channels = std::min(mixed.channels + format.channels, kMaxAudioChannels);
    mixed.rate = std::max(mixed.rate, format.rate);
    mixed.bits = WiderBits(mixed.bits, format.bits);
    mixed.channelMask |= 1U << (mixed.channels - 1);
  }
  // Each input has set the bit of its last channel; a bit is cleared here when the next higher one
  // is set too. Two mono inputs give 0b11 and then 0b10, while two stereo inputs keep 0b1010.
  mixed.channelMask &= ~(mixed.channelMask >> 1);
  return mixed;
}

std::vector<AudioProps> FormatsOf(std::span<const CAMMultiInputFile::Input> inputs) {
  std::vector<AudioProps> formats;
  formats.reserve(inputs.size());
  for (const auto& input : inputs) formats.push_back(input->Format());
  return formats;
}

// Writes the audio's channels into the mix, from that channel on.
void Interleave(const TimedAudio& audio, const AudioProps& mixed, int32_t firstChannel,
                std::span<uint8_t> target) {
  const size_t sourceBlock = AudioBlockBytes(audio.format);
  const size_t targetBlock = AudioBlockBytes(mixed);
  const size_t count = std::min(audio.samples.size() / sourceBlock, target.size() / targetBlock);
  const SampleType from = PackedType(audio.format);
  const SampleType to = PackedType(mixed);
  // An input that lies wholly beyond the channel limit gets a count of zero or less, and the loop
  // is skipped.
  const int32_t channels = std::min(audio.format.channels, mixed.channels - firstChannel);
  for (int32_t i = 0; count > 0 && i < channels; ++i) {
    ConvertSamples({from, &audio.samples[i * SampleBytes(from)], sourceBlock},
                   {to, &target[(firstChannel + i) * SampleBytes(to)], targetBlock}, count);
  }
}

}  // namespace

CAMMultiInputFile::Input CAMMultiInputFile::GetInput(std::wstring_view name) const {
  std::shared_lock lock(lock_);
  const Input* input = inputs_.Lookup(name);
  return input ? *input : nullptr;
}

std::vector<CAMMultiInputFile::Input> CAMMultiInputFile::Inputs() const {
  std::vector<Input> inputs;
  std::shared_lock lock(lock_);
  for (const auto& entry : inputs_) inputs.push_back(entry.value);
  return inputs;
}

size_t CAMMultiInputFile::Count() const {
  std::shared_lock lock(lock_);
  return inputs_.Count();
}

HRESULT CAMMultiInputFile::SetInputFormat(std::wstring_view name, const AudioProps& format) {
  std::scoped_lock lock(lock_);
  if (const Input* known = inputs_.Lookup(name)) return (*known)->SetFormat(format);
  auto input = std::make_shared<CCoAMInputFile>();
  // The format is set before the input is added, so a refused format leaves no input behind.
  RETURN_IF_FAILED(input->SetFormat(format));
  inputs_.Add(name, std::move(input));
  return S_OK;
}

HRESULT CAMMultiInputFile::RemoveInput(std::wstring_view name) {
  std::scoped_lock lock(lock_);
  const auto position = inputs_.Find(name);
  RETURN_HR_IF_NULL(kErrorFileNotFound, position);
  inputs_.RemoveAt(*position);
  return S_OK;
}

void CAMMultiInputFile::RemoveAll() {
  std::scoped_lock lock(lock_);
  inputs_.RemoveAll();
  carry_ = 0;
}

HRESULT CAMMultiInputFile::EndInput(std::wstring_view name) {
  const Input input = GetInput(name);
  RETURN_HR_IF_NULL(kErrorFileNotFound, input);
  input->End();
  return S_OK;
}

HRESULT CAMMultiInputFile::FlushInput(std::wstring_view name, bool begin) {
  const Input input = GetInput(name);
  RETURN_HR_IF_NULL(kErrorFileNotFound, input);
  input->Flush(begin);
  return S_OK;
}

void CAMMultiInputFile::FlushAll(bool begin) {
  for (const Input& input : Inputs()) input->Flush(begin);
}

AudioProps CAMMultiInputFile::GetMixedFormat() const { return Mixed(FormatsOf(Inputs())); }

HRESULT CAMMultiInputFile::ReadAudio(const FrameTimes& times, WaitLimit limit, AudioProps& format,
                                     std::vector<uint8_t>& samples) {
  const std::vector<Input> inputs = Inputs();
  RETURN_HR_IF(kNoInput, inputs.empty());
  RETURN_HR_IF(E_INVALIDARG, times.stop - times.start <= kLongestEmptySpan);
  const std::vector<AudioProps> formats = FormatsOf(inputs);
  format = Mixed(formats);

  // Times are rounded to ticks, so an excess of up to one tick does not ask for another sample.
  const int64_t exact = (times.stop - times.start) * format.rate + carry_;
  // At 48,000 Hz, frames of 333,667 ticks get 1602, 1602 and 1601 samples. The carry is negative
  // after a frame that was rounded up, which makes a later one shorter, so the sound does not
  // drift from the pictures.
  const int64_t count =
      std::max<int64_t>(exact - format.rate + kTicksPerSecond - 1, 0) / kTicksPerSecond;
  const AudioRequest request{times, format.rate, static_cast<int32_t>(count)};
  samples.assign(count * AudioBlockBytes(format), 0);

  int32_t firstChannel = 0;
  // The channel offset moves on after a failed read as well, so the other inputs keep their places
  // in the mix.
  for (size_t i = 0; i < inputs.size(); firstChannel += formats[i++].channels) {
    TimedAudio audio;
    // Each input gets the whole limit, so the waits of several late inputs add up.
    const HRESULT result = inputs[i]->ReadAudio(request, limit, audio);
    // A lone input's error goes to the caller, and carry_ stays as it was for the next try. Among
    // several inputs, one that fails just leaves its channels zeroed.
    RETURN_HR_IF(result, FAILED(result) && inputs.size() == 1);
    if (SUCCEEDED(result)) Interleave(audio, format, firstChannel, samples);
  }
  carry_ = exact - count * kTicksPerSecond;
  return S_OK;
}

}  // namespace zd
