/*
 * Checks the wave formats found in media types, and builds integer or floating-point ones from a
 * rate, a channel count and a sample size. ValidateAudioMediaType takes a copy of the format
 * through GetWaveFormat, holds the subtype against the requested tag, and leaves the arithmetic to
 * ValidateWaveFormat. In the other direction PcmFormat works out the sizes, and Extended wraps
 * them when the plain form cannot describe the samples. A built type has the PCM subtype even for
 * floating-point samples; the SubFormat in its block tells the two apart.
 */
#include "directshow/media_types/audio_type.h"

#include <algorithm>
#include <cstdlib>

namespace zd {
namespace {

bool IsNonPcmSubtype(REFGUID subtype) {
  constexpr FourCC kCodes[] = {WAVE_FORMAT_DOLBY_AC3_SPDIF, WAVE_FORMAT_RAW_SPORT,
                               WAVE_FORMAT_ESST_AC3, WAVE_FORMAT_IEEE_FLOAT};
  return std::ranges::any_of(kCodes,
                             [&](FourCC code) { return subtype == SubtypeFromFourCC(code); });
}

WAVEFORMATEX PcmFormat(int32_t rate, int32_t channels, int32_t bytesPerSample) {
  // At 44100 Hz, 2 channels of 2 bytes make a block of 4 bytes and 176400 bytes a second.
  const auto block = static_cast<WORD>(channels * bytesPerSample);
  return {.wFormatTag = WAVE_FORMAT_PCM,
          .nChannels = static_cast<WORD>(channels),
          .nSamplesPerSec = static_cast<DWORD>(rate),
          .nAvgBytesPerSec = static_cast<DWORD>(rate) * block,
          .nBlockAlign = block,
          .wBitsPerSample = static_cast<WORD>(bytesPerSample * 8)};
}

WAVEFORMATEXTENSIBLE Extended(const WAVEFORMATEX& plain, int32_t bits, uint32_t channelMask) {
  WAVEFORMATEXTENSIBLE wave{.Format = plain};
  wave.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
  wave.Format.cbSize = sizeof wave - sizeof plain;
  wave.Samples.wValidBitsPerSample = static_cast<WORD>(std::abs(bits));
  // Six channels give 0x3F. The shift is done in 64 bits because shifting a 32-bit 1 by 32 would
  // be undefined.
  wave.dwChannelMask = channelMask == kDefaultChannelMask
                           ? static_cast<DWORD>((uint64_t{1} << plain.nChannels) - 1)
                           : channelMask;
  wave.SubFormat = SubtypeFromFourCC(bits < 0 ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM);
  return wave;
}

}  // namespace

std::optional<WAVEFORMATEX> GetWaveFormat(const AM_MEDIA_TYPE& type) {
  const auto block = FormatBlock(type);
  if (type.formattype != FORMAT_WaveFormatEx || block.size() < sizeof(PCMWAVEFORMAT)) {
    return std::nullopt;
  }
  // Zeroed first, so the 16-byte form leaves cbSize at 0. Of a longer block only the WAVEFORMATEX
  // part is copied: the channel mask and SubFormat of an extensible format are not in the result,
  // though its cbSize still counts them.
  WAVEFORMATEX wave{};
  std::memcpy(&wave, block.data(), std::min(block.size(), sizeof wave));
  return wave;
}

HRESULT ValidateWaveFormat(const WAVEFORMATEX& wave) {
  // The byte rate is multiplied in 64 bits, so a product that overflows 32 bits cannot pass as a
  // match.
  const bool valid =
      (wave.wFormatTag == WAVE_FORMAT_PCM || wave.wFormatTag == WAVE_FORMAT_EXTENSIBLE) &&
      wave.nChannels != 0 && wave.wBitsPerSample != 0 && wave.nAvgBytesPerSec != 0 &&
      uint32_t{wave.nChannels} * wave.wBitsPerSample / 8 <= wave.nBlockAlign &&
      uint64_t{wave.nBlockAlign} * wave.nSamplesPerSec == wave.nAvgBytesPerSec;
  return valid ? S_OK : VFW_E_INVALIDMEDIATYPE;
}

HRESULT ValidateAudioMediaType(const AM_MEDIA_TYPE& type, uint32_t tag) {
  RETURN_HR_IF(VFW_E_INVALIDMEDIATYPE, type.majortype != MEDIATYPE_Audio);
  RETURN_HR_IF(VFW_E_INVALIDSUBTYPE, type.subtype == GUID_NULL);
  const auto wave = GetWaveFormat(type);
  RETURN_HR_IF_NULL(VFW_E_INVALIDMEDIATYPE, wave);
  RETURN_HR_IF(VFW_E_INVALIDSUBTYPE, IsNonPcmSubtype(type.subtype));
  RETURN_HR_IF(VFW_E_INVALIDMEDIATYPE, type.subtype == MEDIASUBTYPE_PCM && tag != WAVE_FORMAT_PCM &&
                                           tag < WAVE_FORMAT_EXTENSIBLE);
  RETURN_IF_FAILED(ValidateWaveFormat(*wave));
  return tag >= kAnyWaveTag || wave->wFormatTag == tag ? S_OK : VFW_E_INVALIDSUBTYPE;
}

HRESULT BuildAudioMediaType(MediaType& type, int32_t rate, int32_t channels, int32_t bits,
                            uint32_t channelMask) {
  constexpr int32_t kMinBits = 4;
  constexpr int32_t kMaxBits = 64;
  RETURN_HR_IF(E_INVALIDARG, rate <= 0 || channels < 1 || channels > kMaxAudioChannels);
  // The range is tested before std::abs, which has no valid result for INT32_MIN.
  RETURN_HR_IF(E_INVALIDARG, bits < -kMaxBits || bits > kMaxBits || std::abs(bits) < kMinBits);
  // The plain form is left with 8 or 16 bits in one or two channels: 12-bit stereo is refused,
  // while 12 bits in six channels go into the extensible form.
  const bool extensible = channels > 2 || bits < 1 || bits > 16;
  RETURN_HR_IF(E_INVALIDARG, !extensible && bits != 8 && bits != 16);

  // Samples fill whole bytes: 20 bits take 3, so wBitsPerSample becomes 24 and Extended records 20
  // as the valid bits.
  const WAVEFORMATEX plain = PcmFormat(rate, channels, (std::abs(bits) + 7) / 8);
  type = MediaType(MEDIATYPE_Audio, MEDIASUBTYPE_PCM);
  type.lSampleSize = plain.nBlockAlign;
  if (extensible) {
    type.SetFormat(FORMAT_WaveFormatEx, Extended(plain, bits, channelMask));
  } else {
    type.SetFormat(FORMAT_WaveFormatEx, plain);
  }
  return S_OK;
}

}  // namespace zd
