// What the hand-out of frames costs the producer and the clients.
#include "bench/support/bench.h"
#include "platform/com/apartment.h"
#include "tests/framework/test_source.h"
#include "tests/support/test_frame.h"

namespace {

using namespace zd;
using namespace zd::test;

// A source whose readers never read unless they are asked to.
class Stream {
 public:
  Stream(uint32_t format, int readers, const wchar_t* hints = nullptr)
      : frame_(MakeFrame({.video = {.format = format}, .times = TimesOfFrame(0, 25, kLiveFrame)})) {
    // Keeps the id of the last reader alone, so PutAndRead serves one reader however many there
    // are.
    for (int i = 0; i < readers; ++i) reader_ = client_.CreateReader(hints);
  }

  size_t PictureSize() const { return FramePicture(frame_.Get()).size(); }

  bench::Work Puts() const {
    return [this] {
      constexpr int kEnoughToMeasure = 1000;
      // The same frame goes in 1000 times and nobody reads in between, so the readers' backlog is
      // part of what is timed.
      for (int i = 0; i < kEnoughToMeasure; ++i) source_->Source_PutFrame(frame_.Get());
    };
  }

  bench::Work PutAndRead() const {
    return [this] {
      source_->Source_PutFrame(frame_.Get());
      // Each put is followed by its read, so a reader that starts without a backlog has one frame
      // to fetch each time.
      client_.Read(reader_);
    };
  }

 private:
  ComPtr<IMFrame_I> frame_;
  ComPtr<TestSource> source_ = MakeObject<TestSource>();
  // Built from source_, which therefore has to be declared before it.
  Client client_{source_->Unknown()};
  ReaderId reader_ = kNoReader;
};

}  // namespace

int main() {
  const ComApartment apartment;
  const Stream sd(eMVF_PAL, 1);
  const Stream uhd(eMVF_4K_UHD_25p, 1);
  const Stream crowd(eMVF_PAL, 8);
  const Stream stalled(eMVF_PAL, 1, kHintSyncReader);

  // The larger picture has 20 times the pixels, so a put that touched them would far exceed 1.2.
  bench::AtMost("put of 2160p / put of SD", bench::Ratio(uhd.Puts(), sd.Puts()), 1.2);
  bench::AtMost("read of 2160p / memcpy",
                bench::Ratio(uhd.PutAndRead(), bench::Memcpy(uhd.PictureSize())), 1.5);
  // Eight readers may cost eight times one: the bar allows linear growth and nothing steeper.
  bench::AtMost("put to 8 readers / put to one", bench::Ratio(crowd.Puts(), sd.Puts()), 8);
  // A put that waited for the reader that never reads would break this bar.
  bench::AtMost("live put to a stalled sync reader / put to a plain one",
                bench::Ratio(stalled.Puts(), sd.Puts()), 1.2);
  return bench::ExitCode();
}
