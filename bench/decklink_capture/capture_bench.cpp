// What a captured frame costs on the driver's thread. The benchmark plays the driver's part itself,
// so that none of the simulator's work is timed.
#include "bench/support/bench.h"
#include "foundation/auto_obj_base.h"
#include "foundation/video_props.h"
#include "platform/com/apartment.h"
#include "platform/decklink/input.h"
#include "simulators/decklink/control/control.h"
#include "tests/support/client.h"

namespace {

using namespace zd;

// In memory that the caller provides.
class Picture : public AutoObjBase<IDeckLinkVideoInputFrame> {
 public:
  explicit Picture(const VideoProps& props) : props_(props) {}

  int32_t GetWidth() override { return props_.width; }
  int32_t GetHeight() override { return props_.height; }
  int32_t GetRowBytes() override { return props_.rowBytes; }
  decklink::PixelFormat GetPixelFormat() override { return decklink::PixelFormat::Yuv8; }
  uint32_t GetFlags() override { return 0; }
  HRESULT GetBytes(void** out) override {
    *out = bytes;
    return S_OK;
  }
  HRESULT GetTimecode(decklink::TimecodeFormat, IDeckLinkTimecode**) override { return S_FALSE; }
  HRESULT GetAncillaryData(IDeckLinkVideoFrameAncillary**) override { return E_FAIL; }
  HRESULT GetHardwareReferenceTimestamp(int64_t, int64_t*, int64_t*) override { return S_OK; }

  // Not owned. One object stands for all frames of a capture, and Deliver points it at the memory
  // before each callback.
  void* bytes = nullptr;

 private:
  const VideoProps props_;
};

class Silence : public AutoObjBase<IDeckLinkAudioInputPacket> {
 public:
  int32_t GetSampleFrameCount() override { return kSamples; }
  HRESULT GetBytes(void** out) override {
    *out = samples_;
    return S_OK;
  }

 private:
  static constexpr int32_t kSamples = 1920;

  // Interleaved stereo, all zeros. 1920 sample frames last 40 ms at 48 kHz, as long as one picture
  // at 25 per second.
  int16_t samples_[kSamples][2] = {};
};

// Whether each picture's memory is requested from the source's own allocator, or is one block that
// the benchmark keeps and hands over again and again.
enum class Buffers { FromAllocator, DriversOwn };

// A capturing source, on a card of its own, whose reader does not read.
class Capture {
 public:
  Capture(int32_t card, uint32_t format, Buffers buffers) : props_(VideoPropsFromFormat(format)) {
    // Comes first, because an empty own_ stands for the allocator's case, both in the setting
    // below and in Deliver.
    if (buffers == Buffers::DriversOwn) own_.assign(PictureSize(), 1);
    source_.SetDevice(card);
    source_.Set(L"bmd.no_copy", own_.empty() ? L"true" : L"false");
    // As the selected format it decides the card's mode, and is not remembered for the card.
    ThrowIfFailed(source_.SetVideoFormat(FormatListType::Selected, props_));
    reader_ = source_.OpenReader();
    // One frame is delivered and read before any timing, so the work of a first frame stays out of
    // the measurements.
    Deliver();
    source_.Read(reader_);
  }
  ~Capture() { source_.RemoveReader(reader_); }

  size_t PictureSize() const { return PictureBytes(props_); }

  // The returned work refers to this object and must not outlive it.
  bench::Work Frames(int count) {
    return [this, count] {
      for (int i = 0; i < count; ++i) Deliver();
    };
  }

 private:
  void Deliver() {
    picture_->bytes = own_.data();
    if (own_.empty()) ThrowIfFailed(allocator_->AllocateBuffer(PictureSize(), &picture_->bytes));
    callback_->VideoInputFrameArrived(picture_.Get(), silence_.Get());
    // Released after the callback has returned, since the picture's bytes must stay valid
    // throughout it.
    if (own_.empty()) allocator_->ReleaseBuffer(picture_->bytes);
  }

  // The order of these members matters: the picture is built from props_, and the callback and the
  // allocator are interfaces of source_.
  const VideoProps props_;
  const test::Client source_{CLSID_ZDLiveBMD};
  const ComPtr<IDeckLinkInputCallback> callback_ = source_.As<IDeckLinkInputCallback>();
  const ComPtr<IDeckLinkMemoryAllocator> allocator_ = source_.As<IDeckLinkMemoryAllocator>();
  const ComPtr<Picture> picture_ = MakeObject<Picture>(props_);
  const ComPtr<Silence> silence_ = MakeObject<Silence>();
  std::vector<uint8_t> own_;
  ReaderId reader_ = kNoReader;
};

}  // namespace

int main() {
  constexpr int kEnoughToMeasure = 100;
  const ComApartment apartment;
  const auto driver = sim::DeckLinkDriver();
  // Three cards, one for each Capture below.
  driver->Install({{}, {}, {}}, sim::Pace::Stepped);
  Capture sd(0, eMVF_PAL, Buffers::FromAllocator);
  Capture uhd(1, eMVF_4K_UHD_25p, Buffers::FromAllocator);
  Capture copying(2, eMVF_4K_UHD_25p, Buffers::DriversOwn);

  // Both sides deliver 100 frames, so the ratio is that of single frames. A 3840 x 2160 picture
  // has 20 times the pixels of a 720 x 576 one, so work that grows with the picture would soon
  // break the bar.
  bench::AtMost("DeckLink callback without a copy, 2160p / SD",
                bench::Ratio(uhd.Frames(kEnoughToMeasure), sd.Frames(kEnoughToMeasure)), 1.5);
  // One frame against one memcpy of the same size: a second copy of the picture would bring the
  // ratio to about 2.
  bench::AtMost("DeckLink callback with a copy, 2160p / memcpy",
                bench::Ratio(copying.Frames(1), bench::Memcpy(copying.PictureSize())), 1.5);
  return bench::ExitCode();
}
