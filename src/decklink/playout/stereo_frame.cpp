/*
 * Presents one stacked card frame as two frames of half its height, without copying pixels. The
 * object for the left eye covers the upper half and owns a second one for the lower half, which
 * the card fetches through GetFrameForRightEye. Both pass their other calls on to the same source
 * and hold a reference to it, so the source lives as long as either eye.
 */
#include "decklink/playout/stereo_frame.h"

#include "platform/com/object.h"

namespace zd::decklink::playout {
namespace {

enum class Half { Upper, Lower };

class CCoDLFrame3D_Eye : public ComObjectRoot, public IDeckLinkVideoFrame {
 public:
  using Interfaces = InterfaceMap<IDeckLinkVideoFrame>;

  CCoDLFrame3D_Eye(IDeckLinkVideoFrame& source, Half half) : source_(&source), half_(half) {}

  int32_t GetWidth() override { return source_->GetWidth(); }
  int32_t GetHeight() override { return source_->GetHeight() / 2; }
  int32_t GetRowBytes() override { return source_->GetRowBytes(); }
  PixelFormat GetPixelFormat() override { return source_->GetPixelFormat(); }
  uint32_t GetFlags() override { return source_->GetFlags(); }

  HRESULT GetBytes(void** bytes) override {
    RETURN_HR_IF_NULL(E_POINTER, bytes);
    RETURN_IF_FAILED(source_->GetBytes(bytes));
    // The lower half starts after half the rows: with 2160 rows of 5120 bytes that is 5,529,600
    // bytes in. The product is formed in 64 bits, so large frames do not overflow it.
    if (half_ == Half::Lower) {
      *bytes = static_cast<uint8_t*>(*bytes) + int64_t{source_->GetHeight()} * GetRowBytes() / 2;
    }
    return S_OK;
  }

  HRESULT GetTimecode(TimecodeFormat format, IDeckLinkTimecode** timecode) override {
    return source_->GetTimecode(format, timecode);
  }
  HRESULT GetAncillaryData(IDeckLinkVideoFrameAncillary** ancillary) override {
    return source_->GetAncillaryData(ancillary);
  }

 private:
  const ComPtr<IDeckLinkVideoFrame> source_;
  const Half half_;
};

// The left eye, which knows the right one.
class CCoDLFrame3D : public CCoDLFrame3D_Eye, public IDeckLinkVideoFrame3DExtensions {
 public:
  using Interfaces = InterfaceMap<IDeckLinkVideoFrame, IDeckLinkVideoFrame3DExtensions>;

  explicit CCoDLFrame3D(IDeckLinkVideoFrame& stacked)
      : CCoDLFrame3D_Eye(stacked, Half::Upper),
        right_(MakeObject<CCoDLFrame3D_Eye>(stacked, Half::Lower)) {}

  Packing3D Get3DPackingFormat() override { return Packing3D::LeftOnly; }
  // The caller gets a reference of its own and has to release it.
  HRESULT GetFrameForRightEye(IDeckLinkVideoFrame** frame) override { return right_.CopyTo(frame); }

 private:
  const ComPtr<IDeckLinkVideoFrame> right_;
};

}  // namespace

ComPtr<IDeckLinkVideoFrame> MakeStereoFrame(IDeckLinkVideoFrame& stacked) {
  return MakeObject<CCoDLFrame3D>(stacked);
}

}  // namespace zd::decklink::playout
