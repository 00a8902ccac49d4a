// What it costs to bring a DirectShow device's picture, with its sound, into a reader's queue.
#include "bench/support/bench.h"
#include "directshow/media_types/audio_type.h"
#include "directshow/media_types/video_type_builder.h"
#include "directshow/packer/packer.h"
#include "directshow/sink/allocator.h"
#include "directshow/sink/sink_filter.h"
#include "directshow/sink/sink_settings.h"
#include "directshow/toolkit/pins.h"
#include "platform/com/apartment.h"
#include "tests/framework/test_source.h"

namespace {

using namespace zd;

constexpr int64_t kFrameTime = 40 * kTicksPerMillisecond;
// The sound of one picture: 48000 samples a second for 40 ms are 1920, with 2 channels of 2 bytes
// each, so 7680 bytes.
constexpr LONG kSoundBytes = 1920 * 4;

// Ends the measured path: it hands each packed frame to a test source that has a reader, and
// counts the frames that source took.
class PackerOfSource : public ComObjectRoot, public IMPackerImpl {
 public:
  using Interfaces = InterfaceMap<IMReceiver_I>;

  PackerOfSource() : IMPackerImpl(CreateNode(L"settings")) {
    test::Client(source_->Unknown()).CreateReader();
  }
  STDMETHODIMP GetInnerObject(BSTR, IUnknown**) override { return E_NOTIMPL; }

  int64_t queued = 0;

 private:
  HRESULT PutPackedFrame(IUnknown* frame) override {
    // Counts an exact S_OK, so another success code leaves the count behind. The caller gets S_OK
    // either way, and the loss shows up in the check after the samples were sent.
    queued += source_->PutFrameUnknown(frame) == S_OK;
    return S_OK;
  }
  IUnknown* ReaderSideObject() override { return nullptr; }

  const ComPtr<test::TestSource> source_ = MakeObject<test::TestSource>();
};

// Sends one sample into a pin of the sink again and again.
class Feed {
 public:
  Feed(IBaseFilter& sink, const wchar_t* name, const MediaType& type, LONG bytes) {
    // Any output pin will do, since the sink only asks it for its direction.
    ComPtr<IBaseFilter> upstream;
    ComPtr<IPin> pin;
    ThrowIfFailed(CoCreate(CLSID_AVIDec, upstream));
    ThrowIfFailed(sink.FindPin(name, pin.Put()));
    ThrowIfFailed(
        pin->ReceiveConnection(FindPins(upstream.Get(), kFreeOutputs).at(0).Get(), &type));
    input_ = pin.As<IMemInputPin>();

    const auto allocator = MakeObject<CMemoryAllocator>();
    ALLOCATOR_PROPERTIES size{1, bytes};
    BYTE* buffer = nullptr;
    // The size is set before Commit, and GetBuffer needs a committed allocator. The one buffer
    // then stays with sample_ and is sent each time.
    ThrowIfFailed(allocator->SetProperties(&size, &size));
    ThrowIfFailed(allocator->Commit());
    ThrowIfFailed(allocator->GetBuffer(sample_.Put(), nullptr, nullptr, 0));
    ThrowIfFailed(sample_->GetPointer(&buffer));
    ThrowIfFailed(sample_->SetActualDataLength(bytes));
    // Writing to all bytes brings the pages in before the timing starts.
    std::fill_n(buffer, bytes, 1);
  }

  void Send(int64_t number) const {
    // Samples adjoin: number 3 covers 120 to 160 ms.
    REFERENCE_TIME start = number * kFrameTime, stop = start + kFrameTime;
    sample_->SetTime(&start, &stop);
    ThrowIfFailed(input_->Receive(sample_.Get()));
  }

 private:
  ComPtr<IMemInputPin> input_;
  ComPtr<IMediaSample> sample_;
};

double CaptureOverMemcpy(FourCC code) {
  MediaType videoType, audioType;
  ThrowIfFailed(BuildVideoMediaType(videoType, {code, 3840, 2160}, FORMAT_VideoInfo));
  ThrowIfFailed(BuildAudioMediaType(audioType, 48000, 2, 16));
  const auto pictureBytes = static_cast<LONG>(videoType.lSampleSize);

  const auto packer = MakeObject<PackerOfSource>();
  const auto sink = MakeObject<CCoMSink>();
  sink->Props().Set(sink_settings::kVideoCorrectTime, false);
  const Feed video(*sink, L"Video", videoType, pictureBytes);
  const Feed audio(*sink, L"Audio 1", audioType, kSoundBytes);
  // The packer is started and made the receiver before the sink runs and the first sample is sent.
  ThrowIfFailed(packer->StartObject(nullptr));
  ThrowIfFailed(sink->SetReceiver(packer->Unknown(), nullptr, FALSE));
  ThrowIfFailed(sink->Run(0));

  int64_t sent = 0;
  // Work copies this lambda, but its references keep a single count across all calls, warm-up
  // included.
  const auto capture = [&] {
    audio.Send(sent);
    video.Send(sent);
    // One pair of samples must have queued one frame by the time Send returns: after the first
    // call both counts are 1. A dropped or late frame ends the benchmark, so it cannot pass as a
    // fast call.
    ThrowIfFailed(packer->queued == ++sent ? S_OK : E_FAIL);
  };
  return bench::Ratio(capture, bench::Memcpy(pictureBytes));
}

}  // namespace

int main() {
  // Lives until main returns, so it outlasts the COM objects of both runs.
  const ComApartment apartment;
  bench::AtMost("UYVY sample to reader at 2160p / memcpy", CaptureOverMemcpy(kUYVY), 1.5);
  bench::AtMost("RGB32 sample to reader at 2160p / memcpy", CaptureOverMemcpy(kRGB32), 1.5);
  return bench::ExitCode();
}
