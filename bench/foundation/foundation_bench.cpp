// What it costs to move a 1080p picture and to get a frame for it.
#include <cstring>
#include <memory>
#include <vector>

#include "bench/support/bench.h"
#include "foundation/fast_copy.h"
#include "foundation/sdk_frame.h"
#include "platform/com/apartment.h"
#include "tests/support/sdk_core.h"

namespace zd::bench {
namespace {

constexpr size_t kPictureBytes = size_t{1920} * 1080 * 2;

void AgainstMemcpy(const std::string& what, const Work& work, double bar) {
  AtMost("foundation: " + what + ", 1080p, over memcpy", Ratio(work, Memcpy(kPictureBytes)), bar);
}

// A live stream copies each picture from memory that a card just filled into a frame that another
// thread takes next, so neither side is in the cache. Both copies go round more pictures than the
// cache holds: between two warm blocks memcpy runs at cache speed, which no copy that streams its
// stores past the cache can reach.
constexpr int kPicturesInFlight = 16;

using Copy = void (*)(void*, const void*, size_t);

Work CopyRound(Copy copy) {
  auto blocks = std::make_shared<std::vector<std::vector<uint8_t>>>();
  for (int i = 0; i < 2 * kPicturesInFlight; ++i) blocks->emplace_back(kPictureBytes, 1);
  auto next = std::make_shared<int>(0);
  return [=] {
    const int picture = (*next)++ % kPicturesInFlight;
    copy((*blocks)[2 * picture].data(), (*blocks)[2 * picture + 1].data(), kPictureBytes);
  };
}

void MeasureCopy() {
  const Work memcpyRound =
      CopyRound([](void* to, const void* from, size_t bytes) { std::memcpy(to, from, bytes); });
  AtMost("foundation: fast copy, a stream of 1080p pictures, over memcpy",
         Ratio(CopyRound(FastCopyAligned), memcpyRound), 1.2);
}

void MeasureFrames() {
  const test::SdkCore core;
  const auto createAndRelease = [] {
    ComPtr<IFrameBuffer> frame;
    ThrowIfFailed(CreateFrameBuffer(kPictureBytes, frame));
  };
  createAndRelease();
  const int64_t blocksBefore = core.Counts().pictureBlocksAllocated;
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
