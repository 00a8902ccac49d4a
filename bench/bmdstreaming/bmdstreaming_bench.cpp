// Counts the picture-sized blocks that the streaming source takes in a steady 1080i run, with
// several NAL units, and so several rounds of draining, to each picture.
#include "bench/support/bench.h"
#include "platform/com/apartment.h"
#include "tests/bmdstreaming/support/rig.h"

using namespace zd;

int main() {
  constexpr int kWarmUpFrames = 10;
  constexpr int kFrames = 50;
  // A reader keeps the newest three frames that it has not taken.
  constexpr int kQueuedFrames = 3;
  constexpr FrameSize kCoded{1920, 1088};

  const ComApartment apartment;
  test::StreamingRig rig;
  test::DecoderScript& decoder = rig.decoders.video;
  decoder.codedSize = kCoded;
  rig.Start();

  int number = 0;
  const auto send = [&] {
    for (const uint8_t header : {0x09, 0x06}) {
      rig.SendPicture({header, 0x10}, number * test::kFrameDuration);
    }
    rig.SendFrame(number++);
  };
  const auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      send();
      rig.source.Read(rig.reader);
    }
  };
  run(kWarmUpFrames);
  // How many frames wait for the reader depends on the timing of its threads: let the queue fill
  // once, so that the pool has grown as far as a steady run can take it.
  for (int i = 0; i < kQueuedFrames; ++i) send();
  for (int i = 0; i < kQueuedFrames; ++i) rig.source.Read(rig.reader);
  const int64_t buffers = decoder.outputBuffersSeen;
  const int64_t blocks = rig.core.Counts().pictureBlocksAllocated;
  run(kFrames);

  bench::AtMost("streaming: new decoder output buffers", decoder.outputBuffersSeen - buffers, 0);
  bench::AtMost("streaming: new frame pictures", rig.core.Counts().pictureBlocksAllocated - blocks,
                0);
  bench::AtMost("streaming: largest packet buffer / picture",
                decoder.largestInputBuffer / (2.0 * kCoded.width * kCoded.height), 0.001);
  return bench::ExitCode();
}
