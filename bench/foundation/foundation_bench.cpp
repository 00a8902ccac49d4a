// What it costs to move a 1080p picture and to get a frame for it.
#include "bench/support/bench.h"
#include "foundation/fast_copy.h"
#include "foundation/sdk_frame.h"
#include "platform/com/apartment.h"
#include "tests/support/sdk_core.h"

namespace zd::bench {
namespace {

constexpr size_t kPictureBytes = size_t{1920} * 1080 * 2;

// The bar is a share of the time that a memcpy of one such picture takes: 0.05 allows a twentieth.
void AgainstMemcpy(const std::string& what, const Work& work, double bar) {
  AtMost("foundation: " + what + ", 1080p, over memcpy", Ratio(work, Memcpy(kPictureBytes)), bar);
}

void MeasureCopy() {
  // Both sides run the same stream and differ in the copying function alone.
  AtMost("foundation: fast copy, a stream of 1080p pictures, over memcpy",
         Ratio(CopyOfStream(kPictureBytes, FastCopyAligned), CopyOfStream(kPictureBytes)), 1.2);
}

void MeasureFrames() {
  const test::SdkCore core;
  const auto createAndRelease = [] {
    ComPtr<IFrameBuffer> frame;
    ThrowIfFailed(CreateFrameBuffer(kPictureBytes, frame));
  };
  // Lets the pool get its block before the count is read; otherwise that first allocation would
  // show up in the difference below.
  createAndRelease();
  const int64_t blocksBefore = core.Counts().pictureBlocksAllocated;
  // Has to stay between the two readings of the count, as its frames are the ones checked for new
  // blocks.
  AgainstMemcpy("frame created and released", createAndRelease, 0.05);
  AtMost("foundation: picture blocks allocated meanwhile",
         static_cast<double>(core.Counts().pictureBlocksAllocated - blocksBefore), 0);
}

}  // namespace
}  // namespace zd::bench

int main() {
  const zd::ComApartment apartment;
  zd::bench::MeasureCopy();
  zd::bench::MeasureFrames();
  return zd::bench::ExitCode();
}
