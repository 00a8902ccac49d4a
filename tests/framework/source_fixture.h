// A test source with a client. Afterwards nothing of it may be left.
#pragma once

#include "tests/framework/test_source.h"
#include "tests/support/results.h"
#include "tests/support/sdk_core.h"
#include "tests/support/test_frame.h"

#include <future>

namespace zd::test {

template <class Work>
auto InBackground(Work work) {
  return std::async(std::launch::async, std::move(work));
}

// For a call that must not return by itself. A slow machine can only make this pass.
template <class Result>
bool IsBlocked(const std::future<Result>& call) {
  return call.wait_for(std::chrono::milliseconds(100)) == std::future_status::timeout;
}

// A tiny frame that carries its number in its times.
inline ComPtr<IMFrame_I> NumberedFrame(int64_t number, uint64_t flags = kLiveFrame) {
  return MakeFrame({.video = {.fourcc = kUYVY, .width = 16, .height = 2},
                    .times = TimesOfFrame(number, 25, flags)});
}

inline int64_t NumberOf(IMFrame_I* frame) {
  return FrameGetTimes(frame).start / TimesOfFrame(1).start;
}

class SourceFixture : public testing::Test {
 protected:
  void ReleaseSource() {
    client.Release();
    source.Reset();
  }

  void TearDown() override {
    ReleaseSource();
    EXPECT_TRUE(WaitUntil([] { return !IsModuleLocked(); }));
    EXPECT_EQ(core.LiveFrames(), 0);
  }

  SdkCore core;
  ComPtr<TestSource> source = MakeObject<TestSource>();
  Client client{source->Unknown()};
};

}  // namespace zd::test
