// Where a 1080i stream's pictures go in the AJA classes, and what memory a steady run takes. Times
// are left out: a frame's way through the threads would measure the scheduler.
#include "bench/support/bench.h"
#include "platform/com/apartment.h"
#include "tests/aja/rig/rig.h"

#include <set>

namespace zd::bench {
namespace {

using namespace test;

constexpr size_t kPictureBytes = size_t{1920} * 1080 * 2;
constexpr int kSamples = 1920;
constexpr int kWarmUpFrames = 10;
constexpr int kFrames = 500;

// Where the card's transfers went, in the host's memory.
class Transfers {
 public:
  explicit Transfers(sim::Ntv2CardControl& card) : card_(card) {
    card_.Watch([this](const sim::Ntv2Transferred& frame) {
      std::scoped_lock lock(lock_);
      addresses_.insert(frame.video.data());
      ++count_;
    });
  }
  ~Transfers() { card_.Watch(nullptr); }

  // Runs what leads to one transfer, and lets time pass until that has happened.
  void AwaitOne(const Work& cause, const Work& meanwhile = SwitchToThread) {
    const int64_t before = count_;
    cause();
    while (count_ == before) meanwhile();
  }
  std::set<const uint8_t*> Addresses() {
    std::scoped_lock lock(lock_);
    return addresses_;
  }

 private:
  sim::Ntv2CardControl& card_;
  SlimLock lock_;
  std::set<const uint8_t*> addresses_;
  std::atomic<int64_t> count_ = 0;
};

void MeasureSteadyRun(const std::string& what, const AjaRig& rig, const Work& oneFrame) {
  for (int i = 0; i < kWarmUpFrames; ++i) oneFrame();
  const CoreCounts before = rig.core.Counts();
  for (int i = 0; i < kFrames; ++i) oneFrame();
  const CoreCounts after = rig.core.Counts();
  AtMost("aja: " + what + ", picture blocks allocated",
         static_cast<double>(after.pictureBlocksAllocated - before.pictureBlocksAllocated), 0);
  AtMost("aja: " + what + ", SDK frames copied",
         static_cast<double>(after.pictureCopies - before.pictureCopies), 0);
}

// Two frames may be in flight where the warm-up happened to see one.
void FillPool(size_t bytes) {
  std::vector<ComPtr<IMFrame_I>> frames(4);
  for (auto& frame : frames) ThrowIfFailed(CreateFrameBuffer(static_cast<int64_t>(bytes), frame));
}

constexpr size_t kTransferBytes = (kPictureBytes + 4095) / 4096 * 4096;

void MeasureCapture() {
  const AjaRig rig(AjaCards{{.movesData = false}});
  Transfers transfers(rig.Card());
  Client source(CLSID_ZDLiveAJA);
  ThrowIfFailed(source.As<IZDDevice>()->SetDeviceConfig(nullptr, nullptr));
  rig.WaitUntilRunning(kIn);
  rig.Card().Step(kIn, 0);
  MeasureSteadyRun("capture", rig, [&] { transfers.AwaitOne([&] { rig.Card().Step(kIn, 0); }); });
  source.Release();

  // The pool hands out the same blocks again.
  std::set<const uint8_t*> foreign = transfers.Addresses();
  std::vector<ComPtr<IMFrame_I>> pooled(8);
  for (auto& frame : pooled) {
    ThrowIfFailed(CreateFrameBuffer(kTransferBytes, frame));
    foreign.erase(FramePicture(frame.Get()).data());
  }
  AtMost("aja: capture buffers that are not an SDK frame's", static_cast<double>(foreign.size()),
         0);
}

void MeasurePlayout(const std::string& what, FourCC fourcc) {
  const AjaRig rig(AjaCards{{.movesData = false}});
  Transfers transfers(rig.Card());
  const Client renderer(CLSID_ZDRendererAJA);
  const auto frame = NumberedFrame({eMVF_HD1080_50i, fourcc}, 0, kSamples);
  const auto oneFrame = [&] {
    transfers.AwaitOne([&] { ThrowIfFailed(renderer.Put(frame)); },
                       [&] { rig.Card().Step(kOut, 0); });
  };
  MeasureSteadyRun(what, rig, oneFrame);
  if (fourcc != kHDYC) return;

  std::set<const uint8_t*> others = transfers.Addresses();
  others.erase(FramePicture(frame.Get()).data());
  AtMost("aja: playout buffers that are not the frame's own", static_cast<double>(others.size()),
         0);
}

}  // namespace
}  // namespace zd::bench

int main() {
  using namespace zd::bench;
  const zd::ComApartment apartment;
  FillPool(kTransferBytes);
  MeasureCapture();
  MeasurePlayout("matching playout", zd::kHDYC);
  MeasurePlayout("converting playout", zd::kYUY2);
  return ExitCode();
}
