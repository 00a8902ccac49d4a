// Three bytes choose the major type, the subtype and the format type. The rest is the format block,
// which ends at an inaccessible page.
#include "directshow/media_types/audio_type.h"
#include "directshow/media_types/video_type_builder.h"
#include "tests/support/guarded_buffer.h"

#include <algorithm>
#include <cstdlib>

namespace zd {
namespace {

// Aborting turns a broken rule into a crash, which is what a fuzzer notices.
void Require(bool condition) {
  if (!condition) std::abort();
}

// The two rows past the end of the table stand for PCM and MJPG. With 10 formats the divisor is
// 12: choice 10 gives PCM, 11 gives MJPG, and 12 starts again at row 0.
GUID Subtype(uint8_t choice) {
  const auto table = PixelFormatTable();
  const size_t row = choice % (table.size() + 2);
  if (row < table.size()) return SubtypeFromFourCC(table[row].code);
  return row == table.size() ? MEDIASUBTYPE_PCM : SubtypeFromFourCC(kMJPG);
}

void ReadAsVideo(const AM_MEDIA_TYPE& type) {
  if (const auto image = ImageFormatFromTable(type)) {
    // The height may be negative but not zero, and the stride must cover the width.
    Require(image->width > 0 && image->stride >= image->width && image->height != 0);
    Require(ImageFormatFrameBytes(*image) >= 0);
  }
  MediaType derived;
  if (SUCCEEDED(BuildMediaTypeForFourCC(derived, type))) {
    // A rebuilt type must be valid, use another format type than its source, and keep the frame
    // duration.
    Require(SUCCEEDED(ValidateVideoInfoType(derived)) && derived.formattype != type.formattype);
    Require(GetAvgTimePerFrame(derived) == GetAvgTimePerFrame(type));
  }
  VideoProps props;
  // Reuses `derived`, so after a successful build above this also writes over a type that is
  // already filled.
  if (SUCCEEDED(MediaTypeToVideoProps(type, props))) VideoPropsToMediaType(props, derived);
}

// Validation and conversion are tried independently, so conversion also meets types that
// validation has refused.
void ReadAsAudio(const AM_MEDIA_TYPE& type) {
  if (SUCCEEDED(ValidateAudioMediaType(type, kAnyWaveTag))) {
    const auto wave = GetWaveFormat(type);
    Require(wave && wave->nBlockAlign != 0 && wave->nSamplesPerSec != 0);
  }
  AudioProps props;
  MediaType derived;
  if (SUCCEEDED(MediaTypeToWaveFormat(type, props))) {
    BuildAudioMediaType(derived, props.rate, props.channels, props.bits);
  }
}

void Fuzz(std::span<const uint8_t, 3> choices, std::span<const uint8_t> bytes) {
  const GUID majors[] = {MEDIATYPE_Video, MEDIATYPE_Audio, MEDIATYPE_Interleaved};
  const GUID formats[] = {FORMAT_VideoInfo, FORMAT_VideoInfo2, FORMAT_MPEGVideo, FORMAT_MPEG2Video,
                          FORMAT_WaveFormatEx};
  const test::GuardedBuffer block(bytes.size());
  std::ranges::copy(bytes, block.Data());
  // The choices wrap around and are independent, so a major type may come with a format block of
  // another kind. Choices 4 and 7 give audio with FORMAT_MPEGVideo.
  const AM_MEDIA_TYPE type{.majortype = majors[choices[0] % std::size(majors)],
                           .subtype = Subtype(choices[1]),
                           .formattype = formats[choices[2] % std::size(formats)],
                           .cbFormat = static_cast<ULONG>(bytes.size()),
                           .pbFormat = bytes.empty() ? nullptr : block.Data()};
  // A copy must compare equal to its source, also when the format block is empty.
  Require(IsSameMediaType(MediaType(type), type));
  IsMediaTypeSpecified(type);
  ReadAsVideo(type);
  ReadAsAudio(type);
}

}  // namespace
}  // namespace zd

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span input(data, size);
  // Inputs too short to hold the three choices are skipped.
  if (size >= 3) zd::Fuzz(input.first<3>(), input.subspan(3));
  return 0;
}
