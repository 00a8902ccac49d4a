/*
 * Tests how the service hands out frame buffers and settings, and how the fixture's `core_` steers
 * and observes it. Many tests first set a mode or rule on `core_`, such as pooled pictures or a
 * failing call, then create frames and compare counters, memory or result codes. Frame lifetime
 * matters throughout, because a block can go back to the pool only once its frame is released.
 */
#include "tests/sdkcore/core_fixture.h"

#include "foundation/safe_copy.h"

namespace zd::test {
namespace {

using Service = CoreTest;

std::vector<ComPtr<IFrameBuffer>> CreateFrames(size_t count, uint32_t videoBytes,
                                               uint32_t audioBytes = 0) {
  std::vector<ComPtr<IFrameBuffer>> frames(count);
  for (auto& frame : frames) {
    ThrowIfFailed(QuerySdkService()->CreateFrameBuffer(videoBytes, audioBytes, 0, frame.Put()));
  }
  return frames;
}

TEST_F(Service, UsesBlocksAgainAndClearsTheirAudio) {
  core_.PoolPictures();
  // The temporary vector keeps its 65 frames alive until the loop ends, so each needs its own
  // block; then they are released together and fill the pool.
  for (const auto& frame : CreateFrames(65, 100'000, 7680)) {
    std::ranges::fill(FrameAudio(frame.Get()), 0xFF);
  }
  const CoreCounts warm = core_.Counts();

  // Audio is 4 bytes longer this time, yet no new block may be allocated, so blocks need room
  // beyond the 7680 bytes first asked for.
  const auto frames = CreateFrames(65, 100'000, 7684);
  EXPECT_EQ(core_.LiveFrames(), 65);
  EXPECT_EQ(core_.Counts().pictureBlocksAllocated, warm.pictureBlocksAllocated);
  EXPECT_EQ(core_.Counts().audioBlocksAllocated, warm.audioBlocksAllocated);
  EXPECT_EQ(ToBytes(FrameAudio(frames[0].Get())), Bytes(7684));

  const std::span<uint8_t> picture = FramePicture(frames[0].Get());
  EXPECT_EQ(picture.size(), 100'000U);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(picture.data()) % 64, 0U);
  // 100,000 bytes reach into the 25th page of 4096, and the block must be writable up to that
  // page's end at 102,400.
  EXPECT_TRUE(SafeFill(picture.data(), 0, 25 * 4096));
}

TEST_F(Service, KeepsOnlyABoundedAmountOfIdleMemory) {
  core_.PoolPictures();
  constexpr uint32_t kHuge = 200 << 20;
  CreateFrames(4, kHuge);
  const int64_t before = core_.Counts().pictureBlocksAllocated;
  CreateFrames(4, kHuge);
  // The discarded vectors release their frames at once. Two new blocks for four frames means that
  // two of the first four, 400 MiB, stayed idle in the pool and the others were given up.
  EXPECT_EQ(core_.Counts().pictureBlocksAllocated - before, 2);
}

TEST_F(Service, MakesAFrameWithoutData) {
  FrameBufferInfo info;
  ASSERT_OK(CreateFrames(1, 0)[0].As<IMFrame_I>()->GetBufferInfo(&info));
  EXPECT_TRUE(!info.video && !info.audio && info.videoBytes == 0 && info.audioBytes == 0);
}

TEST_F(Service, GuardedPicturesEndAtAnInaccessiblePage) {
  core_.GuardPictures();
  const auto frames = CreateFrames(1, 640);
  uint8_t* picture = FramePicture(frames[0].Get()).data();
  EXPECT_TRUE(SafeFill(picture, 0, 640));
  EXPECT_FALSE(SafeFill(picture, 0, 641));
}

#ifdef ZD_GUARDED_PICTURES
// The checked build relies on this to guard the pictures of every test.
TEST_F(Service, PicturesStayGuardedThroughResets) {
  {
    const SdkCore another;
  }
  const auto frames = CreateFrames(1, 640);
  EXPECT_FALSE(SafeFill(FramePicture(frames[0].Get()).data(), 0, 641));
}
#endif

TEST_F(Service, FailsTheChosenCalls) {
  core_.Fail(CoreCall::CreateFrame, {.result = E_FAIL, .after = 1, .times = 2});
  ComPtr<IUnknown> frame;
  for (const HRESULT expected : {S_OK, E_FAIL, E_FAIL, S_OK}) {
    // A different call goes in between to show that the rule neither fails nor counts it;
    // otherwise the expected sequence of one pass, two failures and a pass would shift.
    EXPECT_OK(QuerySdkService()->CreateBuffer(16, 0, frame.Put()));
    EXPECT_HR(service_->CreateFrame(16, frame.Put()), expected);
    EXPECT_EQ(static_cast<bool>(frame), expected == S_OK);
  }
}

TEST_F(Service, WithholdsTheChosenInterfaces) {
  const auto frames = CreateFrames(1, 16);
  core_.Withhold(IID_ISettingsStore);
  core_.Withhold(IID_IMFrame_I);
  EXPECT_FALSE(Query<ISettingsStore>(service_));
  EXPECT_FALSE(frames[0].As<IMFrame_I>());
  EXPECT_TRUE(frames[0].As<IPublicFrame>());
  core_.Offer(IID_IMFrame_I);
  EXPECT_TRUE(frames[0].As<IMFrame_I>());
}

TEST_F(Service, AllServiceObjectsShareOneSettingsStore) {
  const auto store = Query<ISettingsStore>(service_);
  ComPtr<ISettingsStore> other;
  ASSERT_OK(CoCreate(CLSID_SdkService, other, CLSCTX_ALL));
  const Bstr key(L"Software\\Zandura\\Test");
  Bstr text;
  EXPECT_HR(store->Load(key.Get(), text.Put()), S_FALSE);

  // Seeded under a lower-case key but loaded with the mixed-case one, so lookup must ignore case.
  // Seeding must not show up in `Saves()` below.
  core_.SeedSettings(L"software\\zandura\\test", L"a='1'");
  ASSERT_OK(store->Load(key.Get(), text.Put()));
  EXPECT_EQ(text.View(), L"a='1'");

  ASSERT_OK(store->Save(key.Get(), Bstr(L"a='2'").Get()));
  ASSERT_OK(other->Load(key.Get(), text.Put()));
  EXPECT_EQ(text.View(), L"a='2'");
  EXPECT_EQ(core_.Saves(), (std::vector<SdkCore::Save>{{key.Get(), L"a='2'"}}));
}

}  // namespace
}  // namespace zd::test
