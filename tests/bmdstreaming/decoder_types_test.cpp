#include "bmdstreaming/decoder_types.h"

#include "bmdstreaming/media_foundation.h"
#include "directshow/media_types/audio_type.h"
#include "directshow/media_types/video_type_builder.h"
#include "foundation/video_props.h"

#include <gtest/gtest.h>
#include <mfapi.h>

#include <array>

namespace zd::streaming {
namespace {

// A media type with one representation. Those of Wine have none, so the last two of its methods are
// replaced.
class RepresentedType {
 public:
  RepresentedType(REFGUID major, REFGUID kind, void* record) : kind_(kind), record_(record) {
    ThrowIfFailed(MediaFoundation::Get().CreateMediaType(type_));
    type_->SetGUID(MF_MT_MAJOR_TYPE, major);
    std::copy_n(Table(), kMethods - 2, methods_.begin());
    methods_[kMethods - 2] = reinterpret_cast<void*>(Get);
    methods_[kMethods - 1] = reinterpret_cast<void*>(Free);
    original_ = std::exchange(Table(), methods_.data());
  }
  ~RepresentedType() {
    EXPECT_EQ(lent_, 0);
    Table() = original_;
  }

  AVProps Props() const { return PropsFromMediaType(*type_); }

 private:
  static constexpr size_t kMethods = 38;

  void**& Table() const { return *reinterpret_cast<void***>(type_.Get()); }
  static RepresentedType& Of(IMFMediaType* type) {
    return **reinterpret_cast<RepresentedType**>(type);
  }
  static HRESULT Get(IMFMediaType* type, GUID kind, void** record) {
    RETURN_HR_IF(E_NOTIMPL, kind != Of(type).kind_);
    *record = Of(type).record_;
    ++Of(type).lent_;
    return S_OK;
  }
  static HRESULT Free(IMFMediaType* type, GUID, void*) {
    --Of(type).lent_;
    return S_OK;
  }

  std::array<void*, kMethods> methods_{};  // First, so that the table's address is this object's.
  void** original_;
  ComPtr<IMFMediaType> type_;
  GUID kind_;
  void* record_;
  int lent_ = 0;
};

TEST(DecoderTypes, VideoFormatGivesSizeRateScanAndReducedAspect) {
  MFVIDEOFORMAT format{};
  format.surfaceInfo.Format = kYUY2;
  format.videoInfo.dwWidth = 720;
  format.videoInfo.dwHeight = 480;
  // Times the width, this does not fit 16 bits.
  format.videoInfo.PixelAspectRatio = {160, 135};
  format.videoInfo.FramesPerSecond = {30000, 1001};
  format.videoInfo.InterlaceMode = MFVideoInterlace_FieldInterleavedLowerFirst;

  const VideoProps props =
      RepresentedType(MFMediaType_Video, FORMAT_MFVideoFormat, &format).Props().video;
  EXPECT_EQ(std::tuple(props.fourcc, props.width, props.height, props.rowBytes, props.scan),
            std::tuple(kYUY2, 720, 480, 1440, Scan::BottomFirst));
  EXPECT_EQ(std::pair(props.aspectX, props.aspectY), (std::pair<int16_t, int16_t>(16, 9)));
  EXPECT_NEAR(props.rate, 29.97, 0.001);
}

TEST(DecoderTypes, DirectShowRepresentationServesForVideoAndAudio) {
  MediaType record;
  const auto propsAs = [&](REFGUID major) {
    return RepresentedType(major, AM_MEDIA_TYPE_REPRESENTATION, &record).Props();
  };
  const VideoProps pal = VideoPropsFromFormat(eMVF_PAL, kYUY2);
  ThrowIfFailed(VideoPropsToMediaType(pal, record));
  EXPECT_EQ(propsAs(MFMediaType_Video).video, pal);
  EXPECT_EQ(propsAs(MFMediaType_Binary).video, VideoProps{});

  ThrowIfFailed(BuildAudioMediaType(record, 48000, 6, kFloatBits));
  EXPECT_EQ(propsAs(MFMediaType_Audio).audio, (AudioProps{6, 48000, kFloatBits}));
}

}  // namespace
}  // namespace zd::streaming
