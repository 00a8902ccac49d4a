// What the tests of the core share.
#pragma once

#include "foundation/pixel_format.h"
#include "foundation/sdk_frame.h"
#include "tests/support/results.h"
#include "tests/support/sdk_core.h"

namespace zd::test {

using Bytes = std::vector<uint8_t>;

inline Bytes ToBytes(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// Its picture bytes count up from 0.
inline ComPtr<IFrameBuffer> CountingFrame(const VideoProps& video) {
  ComPtr<IFrameBuffer> frame;
  ThrowIfFailed(CreateFrameBuffer(PictureBytes(video), frame));
  // Wraps after 255, so longer pictures repeat every 256 bytes.
  uint8_t next = 0;
  for (uint8_t& byte : FramePicture(frame.Get())) byte = next++;
  const AVProps props{.video = video};
  frame->SetAVProps(&props);
  return frame;
}

class CoreTest : public testing::Test {
 protected:
  // A frame still held by a fixture member counts as alive here; those in a test's local variables
  // are already gone.
  void TearDown() override { EXPECT_EQ(core_.LiveFrames(), 0); }

  SdkCore core_;
  // Initialised after core_, because members are built in the order they are declared.
  ISdkService* service_ = GetSdkServiceObject();
};

}  // namespace zd::test
