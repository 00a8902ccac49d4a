#include "foundation/media_type.h"

#include "foundation/media_time.h"
#include "interfaces/declare.h"

#include <mmreg.h>

#include <algorithm>
#include <cstring>

namespace zd {

GUID SubtypeFromFourCC(FourCC code) {
  constexpr GUID kFourCCPattern = MakeGuid("00000000-0000-0010-8000-00AA00389B71");

  if (code == kARGB32) return MEDIASUBTYPE_ARGB32;
  GUID subtype = code >= kRGB8 && code <= kRGB32 ? MEDIASUBTYPE_RGB32 : kFourCCPattern;
  subtype.Data1 = code;
  return subtype;
}

WAVEFORMATEX AudioPropsToWaveFormat(const AudioProps& props) {
  if (!IsValidAudioProps(props)) return {};
  return {.wFormatTag = WAVE_FORMAT_PCM,
          .nChannels = static_cast<WORD>(props.channels),
          .nSamplesPerSec = static_cast<DWORD>(props.rate),
          .nAvgBytesPerSec = static_cast<DWORD>(props.rate) * AudioBlockBytes(props),
          .nBlockAlign = static_cast<WORD>(AudioBlockBytes(props)),
          .wBitsPerSample = static_cast<WORD>(AudioBytesPerSample(props) * 8)};
}

HRESULT MediaTypeToWaveFormat(const AM_MEDIA_TYPE& type, AudioProps& props) {
  RETURN_HR_IF(VFW_E_INVALIDMEDIATYPE, type.formattype != FORMAT_WaveFormatEx || !type.pbFormat ||
                                           type.cbFormat < sizeof(PCMWAVEFORMAT));
  WAVEFORMATEXTENSIBLE wave{};
  std::memcpy(&wave, type.pbFormat, std::min<size_t>(type.cbFormat, sizeof wave));
  const WORD tag = wave.Format.wFormatTag;
  RETURN_HR_IF(VFW_E_INVALIDMEDIATYPE, tag != WAVE_FORMAT_PCM && tag != WAVE_FORMAT_IEEE_FLOAT &&
                                           tag != WAVE_FORMAT_EXTENSIBLE);

  const bool isFloat = tag == WAVE_FORMAT_IEEE_FLOAT ||
                       (tag == WAVE_FORMAT_EXTENSIBLE &&
                        wave.SubFormat == SubtypeFromFourCC(WAVE_FORMAT_IEEE_FLOAT));
  props.channels = wave.Format.nChannels;
  props.rate = static_cast<int32_t>(wave.Format.nSamplesPerSec);
  props.bits = isFloat ? -wave.Format.wBitsPerSample : wave.Format.wBitsPerSample;
  return S_OK;
}

}  // namespace zd
