/*
 * Exercises an allocator of media samples: how it rounds or refuses sizes, lays out its buffers,
 * blocks when none is free, and resets a sample between loans. The order of calls matters: sizes
 * must be set before a commit, a decommit fails those who wait, and sizes cannot change while the
 * allocator is committed or a sample is out. Each test gets a fresh allocator from the fixture.
 */
#include "directshow/sink/allocator.h"

#include "tests/directshow/sink/sink_fixture.h"

#include <future>

namespace zd::test {
namespace {

class Allocator : public testing::Test {
 protected:
  void Commit(ALLOCATOR_PROPERTIES size) {
    ThrowIfFailed(allocator_->SetProperties(&size, &size));
    ThrowIfFailed(allocator_->Commit());
  }
  HRESULT Take(ComPtr<IMediaSample>& sample, DWORD flags = 0) {
    return allocator_->GetBuffer(sample.Put(), nullptr, nullptr, flags);
  }

  ComPtr<CMemoryAllocator> allocator_ = MakeObject<CMemoryAllocator>();
};

TEST_F(Allocator, RoundsWhatIsAskedOrRefusesIt) {
  struct Case {
    ALLOCATOR_PROPERTIES request;
    HRESULT result;
    LONG size;
    LONG alignment;
  };
  EXPECT_HR(allocator_->Commit(), E_FAIL);
  // Alignment goes up to a power of two, and prefix plus size to a multiple of it: 8 + 1001 = 1009
  // becomes 1024, which leaves 1016. Above 0x40000001 there is no power of two that fits a LONG. A
  // refused request must leave the zeros in actual as they are.
  for (Case c : {Case{{4, 1000, 3, 0}, S_OK, 1000, 4},
                 {{4, 1000, 0, 0}, S_OK, 1000, 1},
                 {{4, 1000, 16, 8}, S_OK, 1000, 16},
                 {{4, 1001, 16, 8}, S_OK, 1016, 16},
                 {{0, 1000, 1, 0}, VFW_E_SIZENOTSET},
                 {{4, 1000, 0x40000001, 0}, VFW_E_BADALIGN},
                 {{4, 1000, 1, -1}, E_INVALIDARG},
                 {{4, LONG_MAX, 16, 0}, E_OUTOFMEMORY}}) {
    ALLOCATOR_PROPERTIES actual{};
    EXPECT_HR(allocator_->SetProperties(&c.request, &actual), c.result);
    EXPECT_EQ(std::pair(actual.cbBuffer, actual.cbAlign), std::pair(c.size, c.alignment));
  }
}

TEST_F(Allocator, LendsAlignedBuffersThatDoNotOverlap) {
  constexpr LONG kPrefix = 8, kWide = 0x20000;
  // The stride is prefix plus size, 8 + 1000 = 1008, with alignment 1, and one full step of
  // 0x20000 with the wide alignment.
  for (const auto& [alignment, stride] : {std::pair<LONG, LONG>{1, 1008}, {kWide, kWide}}) {
    Commit({3, 1000, alignment, kPrefix});
    ComPtr<IMediaSample> samples[3];
    BYTE* buffers[3];
    for (int i = 0; i < 3; ++i) {
      ASSERT_OK(Take(samples[i]));
      samples[i]->GetPointer(&buffers[i]);
      std::fill_n(buffers[i] - kPrefix, kPrefix + samples[i]->GetSize(), 0xFF);
      EXPECT_EQ(buffers[i] - buffers[0], i * stride);
    }
    // The start of the prefix is what is aligned, to at least 16 bytes even when 1 is asked for.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffers[0] - kPrefix) % std::max(alignment, 16L), 0U);
    allocator_->Decommit();
  }
}

class ReleaseCounter : public AutoObjBase<IMemAllocatorNotifyCallbackTemp> {
 public:
  std::atomic<int> count = 0;
  STDMETHODIMP NotifyRelease() override { return ++count, S_OK; }
};

TEST_F(Allocator, BlocksUntilASampleReturnsOrItIsDecommitted) {
  const auto releases = MakeObject<ReleaseCounter>();
  allocator_->SetNotify(releases.Get());
  Commit({1, 16});
  ComPtr<IMediaSample> first, second, third;
  ASSERT_OK(Take(first));
  EXPECT_HR(Take(second, AM_GBF_NOWAIT), VFW_E_TIMEOUT);

  auto waiter = std::async(std::launch::async, [&] { return Take(second); });
  EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(30)), std::future_status::timeout);
  first.Reset();
  EXPECT_OK(waiter.get());
  EXPECT_EQ(releases->count, 1);

  ALLOCATOR_PROPERTIES size{1, 16};
  EXPECT_HR(allocator_->SetProperties(&size, &size), VFW_E_ALREADY_COMMITTED);
  // Whether this call is already waiting or arrives after the decommit, the result is the same.
  waiter = std::async(std::launch::async, [&] { return Take(third); });
  ASSERT_OK(allocator_->Decommit());
  EXPECT_HR(waiter.get(), VFW_E_NOT_COMMITTED);
  EXPECT_HR(allocator_->SetProperties(&size, &size), VFW_E_BUFFERS_OUTSTANDING);

  // A commit before the last sample is back does not lend its buffer twice.
  LONG free = -1;
  ASSERT_OK(allocator_->Commit());
  ASSERT_OK(allocator_->GetFreeCount(&free));
  EXPECT_EQ(free, 0);

  BYTE* buffer = nullptr;
  second->GetPointer(&buffer);
  // The sample still out must keep its memory alive once the test lets go of the allocator; byte
  // 15 is the last of its 16.
  allocator_.Reset();
  buffer[15] = 1;
}

TEST_F(Allocator, SamplesKeepWhatTheyAreToldAndComeBackBlank) {
  Commit({1, 100});
  const MediaType pending = AudioType();
  ASSERT_OK(allocator_->SetPendingMediaType(&pending));
  ComPtr<IMediaSample> sample;
  ASSERT_OK(Take(sample));
  AM_MEDIA_TYPE* type = nullptr;
  ASSERT_OK(sample->GetMediaType(&type));
  EXPECT_TRUE(IsSameMediaType(MediaType::Adopt(type), pending));

  REFERENCE_TIME start = 10, stop = 5;
  EXPECT_HR(sample->SetTime(&start, &stop), E_INVALIDARG);
  ASSERT_OK(sample->SetTime(&start, nullptr));
  EXPECT_HR(sample->GetTime(&start, &stop), VFW_S_ESTIMATED);
  // With no stop set, GetTime gives start + 1 = 11 as an estimate.
  EXPECT_EQ(stop, 11);
  EXPECT_HR(sample->SetActualDataLength(101), VFW_E_BUFFER_OVERFLOW);

  AM_SAMPLE2_PROPERTIES known;
  // Each trial changes a fresh copy of known, so a refused change does not carry over into the
  // next.
  const auto set = [&](auto change) {
    AM_SAMPLE2_PROPERTIES changed = known;
    change(changed);
    return sample.As<IMediaSample2>()->SetProperties(sizeof changed,
                                                     reinterpret_cast<BYTE*>(&changed));
  };
  ASSERT_OK(
      sample.As<IMediaSample2>()->GetProperties(sizeof known, reinterpret_cast<BYTE*>(&known)));
  EXPECT_EQ(known.dwSampleFlags, DWORD{AM_SAMPLE_TYPECHANGED | AM_SAMPLE_TIMEVALID});
  EXPECT_HR(set([](auto& p) { p.dwSampleFlags = AM_SAMPLE_STOPVALID; }), E_INVALIDARG);
  EXPECT_HR(set([](auto& p) { p.dwSampleFlags = 0x8000; }), E_INVALIDARG);
  EXPECT_HR(set([](auto& p) { ++p.pbBuffer; }), E_INVALIDARG);
  EXPECT_HR(set([](auto& p) { p.lActual = 101; }), E_INVALIDARG);
  EXPECT_OK(set([](auto& p) { p.dwSampleFlags |= AM_SAMPLE_PREROLL; }));
  EXPECT_OK(sample->IsPreroll());

  // The pool has one buffer, so the old sample must be released before the wait for a new one, and
  // that buffer must come back without type, time or preroll.
  ASSERT_OK(Take(sample));
  EXPECT_HR(sample->GetMediaType(&type), S_FALSE);
  EXPECT_HR(sample->GetTime(&start, &stop), VFW_E_SAMPLE_TIME_NOT_SET);
  EXPECT_HR(sample->IsPreroll(), S_FALSE);
}

}  // namespace
}  // namespace zd::test
