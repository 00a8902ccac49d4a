/*
 * Builds the Media Foundation input types for the H.264 and AAC decoders and translates the types
 * that decoders offer into SDK properties. For reading, a type is first asked for a ready-made
 * format structure; if it gives none, the same facts are gathered from its attributes. Both video
 * routes that yield an MFVIDEOFORMAT meet in PropsFromVideoFormat, so scan, rate and aspect follow
 * one set of rules. Absent attributes read as zero, and the code that divides or chooses by them
 * has to allow for that.
 */
#include "bmdstreaming/decoder_types.h"

#include "bmdstreaming/media_foundation.h"
#include "directshow/media_types/video_type.h"
#include "foundation/video_props.h"
#include "platform/com/scope_exit.h"

#include <mfapi.h>

namespace zd::streaming {
namespace {

constexpr uint16_t kAdtsPayload = 1;
// Tied to kRateIndex48k in UserDataFor: the type's attribute and its config bytes must state the
// same rate.
constexpr uint32_t kAacRate = 48000;
constexpr uint32_t kAacBits = 32;
constexpr uint32_t kSurround = 6;

// What follows the WAVEFORMATEX in a HEAACWAVEINFO, and then the AudioSpecificConfig.
struct AacUserData {
  uint16_t payloadType = kAdtsPayload;
  uint16_t profileLevel = 0;
  uint16_t structureType = 0;
  uint8_t reserved[6] = {};
  uint8_t config[2] = {};
};

// The struct is stored as raw bytes, 2 + 2 + 2 + 6 + 2 = 14. Padding would move the config away
// from where the decoder reads it.
static_assert(sizeof(AacUserData) == 14);

AacUserData UserDataFor(uint32_t channels) {
  constexpr uint32_t kLowComplexity = 2;
  constexpr uint32_t kRateIndex48k = 3;
  constexpr uint32_t kStereo = 2;

  // Six channels have the layout code 6; any other count is described as stereo.
  const uint32_t layout = channels == kSurround ? kSurround : kStereo;
  // Five bits of object type, four of rate index and four of channel layout, from the top down.
  // Stereo gives 0x1000 + 0x180 + 0x10 = 0x1190, and six channels give 0x11B0.
  const uint32_t config = kLowComplexity << 11 | kRateIndex48k << 7 | layout << 3;
  // The high byte goes first, whatever the byte order of the machine: 0x11, 0x90 for stereo.
  return {.config = {static_cast<uint8_t>(config >> 8), static_cast<uint8_t>(config)}};
}

// On a failure after the creation the caller is left holding a half-filled type, so the result
// must be checked before the type is used.
HRESULT CreateType(REFGUID major, REFGUID subtype, ComPtr<IMFMediaType>& type) {
  RETURN_IF_FAILED(MediaFoundation::Get().CreateMediaType(type));
  RETURN_IF_FAILED(type->SetGUID(MF_MT_MAJOR_TYPE, major));
  return type->SetGUID(MF_MT_SUBTYPE, subtype);
}

// False when the type has no such representation.
template <class Record, class Read>
bool ReadRepresentation(IMFMediaType& type, REFGUID kind, Read read) {
  void* record = nullptr;
  if (FAILED(type.GetRepresentation(kind, &record)) || !record) return false;
  // The record has to be freed by the type that made it, under the same kind, and this also
  // happens when the reader throws. The reader must therefore copy what it needs and keep no
  // pointer into the record.
  const auto freeing = OnScopeExit([&] { type.FreeRepresentation(kind, record); });
  read(*static_cast<const Record*>(record));
  return true;
}

// The attribute readers answer zeros for what is absent.

GUID GuidOf(IMFMediaType& type, REFGUID key) {
  GUID value{};
  type.GetGUID(key, &value);
  return value;
}

int32_t NumberOf(IMFMediaType& type, REFGUID key) {
  return static_cast<int32_t>(MFGetAttributeUINT32(&type, key, 0));
}

MFRatio PairOf(IMFMediaType& type, REFGUID key) {
  const uint64_t pair = MFGetAttributeUINT64(&type, key, 0);
  // Media Foundation packs two 32-bit numbers into one attribute, the first in the upper half. A
  // frame size of 1920 by 1080 is stored as 0x0000078000000438 and comes back as {1920, 1080}.
  return {static_cast<DWORD>(pair >> 32), static_cast<DWORD>(pair)};
}

Scan ScanOf(MFVideoInterlaceMode mode) {
  if (mode == MFVideoInterlace_FieldInterleavedUpperFirst) return Scan::TopFirst;
  // Every mode other than the two interleaved ones, an absent one included, counts as progressive.
  return mode == MFVideoInterlace_FieldInterleavedLowerFirst ? Scan::BottomFirst
                                                             : Scan::Progressive;
}

VideoProps PropsFromVideoFormat(const MFVIDEOFORMAT& format) {
  const MFVideoInfo& info = format.videoInfo;
  VideoProps props{.fourcc = format.surfaceInfo.Format,
                   .width = static_cast<int32_t>(info.dwWidth),
                   .height = static_cast<int32_t>(info.dwHeight),
                   .scan = ScanOf(info.InterlaceMode)};
  // An absent frame rate reads as 0/0; the rate then keeps its default and nothing is divided by
  // zero. A rate of 30000/1001 becomes about 29.97.
  if (const auto [frames, seconds] = info.FramesPerSecond; seconds != 0) {
    props.rate = static_cast<double>(frames) / seconds;
  }
  // The type states the shape of a pixel, while the properties want that of the picture, so each
  // side is multiplied by its size. 1440x1080 with 4:3 pixels gives 5760:3240, which reduces to
  // 16:9. The products are 64-bit, as large sizes and ratios could overflow 32 bits.
  const AspectRatio aspect =
      ReducedRatio(info.PixelAspectRatio.Numerator * int64_t{props.width},
                   info.PixelAspectRatio.Denominator * int64_t{props.height});
  // A ratio that does not fit the 16-bit fields is left out rather than cut to a wrong one.
  if (aspect.x <= INT16_MAX && aspect.y <= INT16_MAX) {
    props.aspectX = static_cast<int16_t>(aspect.x);
    props.aspectY = static_cast<int16_t>(aspect.y);
  }
  return Completed(props);
}

MFVIDEOFORMAT VideoFormatFromAttributes(IMFMediaType& type) {
  const auto [width, height] = PairOf(type, MF_MT_FRAME_SIZE);
  MFVIDEOFORMAT format{};
  // Subtypes made from a FOURCC carry that code in the first 32 bits of the GUID.
  format.surfaceInfo.Format = GuidOf(type, MF_MT_SUBTYPE).Data1;
  format.videoInfo.dwWidth = width;
  format.videoInfo.dwHeight = height;
  format.videoInfo.PixelAspectRatio = PairOf(type, MF_MT_PIXEL_ASPECT_RATIO);
  format.videoInfo.FramesPerSecond = PairOf(type, MF_MT_FRAME_RATE);
  format.videoInfo.InterlaceMode =
      static_cast<MFVideoInterlaceMode>(NumberOf(type, MF_MT_INTERLACE_MODE));
  return format;
}

// Not every system gives representations; the attributes say the same.
VideoProps VideoPropsOf(IMFMediaType& type) {
  VideoProps props;
  const auto fromFormat = [&](const auto& format) { props = PropsFromVideoFormat(format); };
  const auto fromType = [&](const auto& record) { MediaTypeToVideoProps(record, props); };
  // The order matters: the AM_MEDIA_TYPE is asked for only when there is no MFVIDEOFORMAT, and the
  // attributes are read only when both are refused.
  const bool represented =
      ReadRepresentation<MFVIDEOFORMAT>(type, FORMAT_MFVideoFormat, fromFormat) ||
      ReadRepresentation<AM_MEDIA_TYPE>(type, AM_MEDIA_TYPE_REPRESENTATION, fromType);
  return represented ? props : PropsFromVideoFormat(VideoFormatFromAttributes(type));
}

AudioProps AudioPropsOf(IMFMediaType& type) {
  AudioProps props;
  const auto fromType = [&](const auto& record) { MediaTypeToWaveFormat(record, props); };
  if (ReadRepresentation<AM_MEDIA_TYPE>(type, AM_MEDIA_TYPE_REPRESENTATION, fromType)) return props;

  const GUID subtype = GuidOf(type, MF_MT_SUBTYPE);
  // Attributes are trusted for uncompressed sound alone; any other subtype gives empty properties.
  if (subtype != MFAudioFormat_PCM && subtype != MFAudioFormat_Float) return {};
  const int32_t bits = NumberOf(type, MF_MT_AUDIO_BITS_PER_SAMPLE);
  // A negative bit count marks floating point: 32-bit float becomes -32, and 16-bit PCM stays 16.
  return {.channels = NumberOf(type, MF_MT_AUDIO_NUM_CHANNELS),
          .rate = NumberOf(type, MF_MT_AUDIO_SAMPLES_PER_SECOND),
          .bits = subtype == MFAudioFormat_Float ? -bits : bits};
}

}  // namespace

HRESULT CreateH264Type(ComPtr<IMFMediaType>& type) {
  return CreateType(MFMediaType_Video, MFVideoFormat_H264, type);
}

HRESULT CreateAacType(uint32_t channels, ComPtr<IMFMediaType>& type) {
  RETURN_IF_FAILED(CreateType(MFMediaType_Audio, MFAudioFormat_AAC, type));
  RETURN_IF_FAILED(type->SetUINT32(MF_MT_AAC_PAYLOAD_TYPE, kAdtsPayload));
  RETURN_IF_FAILED(type->SetUINT32(MF_MT_AUDIO_BITS_PER_SAMPLE, kAacBits));
  RETURN_IF_FAILED(type->SetUINT32(MF_MT_AUDIO_NUM_CHANNELS, channels));
  RETURN_IF_FAILED(type->SetUINT32(MF_MT_AUDIO_SAMPLES_PER_SECOND, kAacRate));
  const AacUserData data = UserDataFor(channels);
  // SetBlob copies the bytes, so the local struct may go out of scope.
  return type->SetBlob(MF_MT_USER_DATA, reinterpret_cast<const UINT8*>(&data), sizeof data);
}

HRESULT CompleteSpeakerLayout(IMFMediaType& type) {
  constexpr uint32_t kSurroundSpeakers = 0x3F;
  // A layout that is already stated is kept, and types with another channel count pass through
  // untouched with S_OK.
  const bool lacksLayout = NumberOf(type, MF_MT_AUDIO_NUM_CHANNELS) == kSurround &&
                           NumberOf(type, MF_MT_AUDIO_CHANNEL_MASK) == 0;
  // The mask has one bit for each speaker, and 0x3F sets the lowest six, the usual 5.1 set.
  return lacksLayout ? type.SetUINT32(MF_MT_AUDIO_CHANNEL_MASK, kSurroundSpeakers) : S_OK;
}

AVProps PropsFromMediaType(IMFMediaType& type) {
  AVProps props;
  const GUID major = GuidOf(type, MF_MT_MAJOR_TYPE);
  if (major == MFMediaType_Video) props.video = VideoPropsOf(type);
  if (major == MFMediaType_Audio) props.audio = AudioPropsOf(type);
  return props;
}

}  // namespace zd::streaming
