#include "foundation/blob_holder.h"
#include "foundation/ring_buffer.h"
#include "foundation/safe_copy.h"
#include "platform/com/com_ptr.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/results.h"

#include <deque>
#include <random>

namespace zd::test {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Contents(const CBLOBHolder<>& blob, size_t count) {
  return {blob.Data(), blob.Data() + count};
}

Bytes Contents(const CRingBuffer& ring) {
  Bytes bytes(ring.Size() + 1);
  bytes.resize(ring.Read(bytes).value());
  return bytes;
}

TEST(SafeCopy, SurvivesAFaultOnEitherSideAndWorksAgain) {
  for (const size_t size : {8, 100, 4096}) {
    const GuardedBuffer half(size);
    Bytes whole(2 * size, 7);
    EXPECT_FALSE(SafeCopy(whole.data(), half.Data(), whole.size()));
    EXPECT_FALSE(SafeCopy(half.Data(), whole.data(), whole.size()));
    EXPECT_FALSE(SafeFill(half.Data(), 1, whole.size()));

    EXPECT_TRUE(SafeFill(half.Data(), 9, size));
    EXPECT_TRUE(SafeCopy(whole.data(), half.Data(), size));
    EXPECT_EQ(std::ranges::count(whole, 9), size);
  }
}

TEST(Blob, KeepsItsBlockWhileThatIsLargeEnough) {
  CBLOBHolder<> blob;
  EXPECT_HR(blob.Alloc(0), S_FALSE);
  EXPECT_EQ(blob.Data(), nullptr);

  const Bytes bytes = {1, 2, 3, 4};
  EXPECT_OK(BlobCopy(blob, bytes.size(), bytes.data()));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(blob.Data()) % 16, 0U);
  EXPECT_HR(BlobCopy(blob, 3, nullptr), S_FALSE);
  blob.WriteAt(bytes, 1);
  blob.WriteAt(bytes, 3);
  EXPECT_EQ(Contents(blob, 4), (Bytes{0, 1, 2, 4}));
  EXPECT_EQ(BlobSizeAfter(blob, 1), 2U);
  EXPECT_EQ(BlobSizeAfter(blob, 9), 0U);

  CBLOBHolder<CVirtualAlloc> pages;
  EXPECT_OK(pages.Alloc(4097));
  EXPECT_HR(pages.Alloc(8192), S_FALSE);
}

TEST(Blob, ResizeKeepsWhatIsNotYetConsumed) {
  const struct {
    size_t size;
    HRESULT result;
    size_t consumedAfter;
  } cases[] = {{4, S_FALSE, 2}, {5, S_OK, 0}, {2000, S_OK, 0}};
  for (const auto& c : cases) {
    CBLOBHolder<> blob;
    BlobCopy(blob, 6, Bytes{1, 2, 3, 4, 5, 6}.data());
    size_t consumed = 2;
    EXPECT_HR(blob.Resize(c.size, &consumed), c.result);
    EXPECT_EQ(consumed, c.consumedAfter);
    EXPECT_EQ(blob.Size(), consumed + c.size);
    EXPECT_TRUE(std::ranges::equal(blob.Bytes().subspan(consumed, 4), Bytes{3, 4, 5, 6}));
  }
}

TEST(Blob, IsEmptyAfterAFailedAllocation) {
  CBLOBHolder<> blob;
  for (const bool resizing : {false, true}) {
    ASSERT_OK(blob.Alloc(16));
    EXPECT_HR(resizing ? blob.Resize(SIZE_MAX) : blob.Alloc(SIZE_MAX), E_OUTOFMEMORY);
    EXPECT_TRUE(!blob.Data() && blob.Size() == 0 && blob.Capacity() == 0);
  }
}

TEST(Blob, LoadsAWholeStream) {
  const Bytes bytes = {1, 2, 3};
  ComPtr<IStream> stream;
  ASSERT_OK(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()));
  stream->Write(bytes.data(), bytes.size(), nullptr);
  CBLOBHolder<> blob;
  EXPECT_HR(blob.LoadFromStream(nullptr), E_POINTER);
  ASSERT_OK(blob.LoadFromStream(stream.Get()));
  EXPECT_EQ(Contents(blob, blob.Size()), bytes);
}

TEST(Ring, BehavesAsABoundedQueueThatDropsItsOldestBytes) {
  CRingBuffer ring;
  ASSERT_TRUE(ring.Alloc(8));
  std::deque<uint8_t> model;
  std::minstd_rand random;
  for (int step = 0; step < 2000; ++step) {
    Bytes bytes(random() % 9);
    for (uint8_t& byte : bytes) byte = random();
    model.insert(model.end(), bytes.begin(), bytes.end());
    const size_t overwritten = model.size() - std::min<size_t>(model.size(), 8);
    ASSERT_EQ(ring.Write(bytes), overwritten);

    const size_t skipped = random() % 10;
    ring.Skip(skipped);
    model.erase(model.begin(), model.begin() + std::min(overwritten + skipped, model.size()));
    ASSERT_EQ(Contents(ring), Bytes(model.begin(), model.end()));
  }
}

TEST(Ring, ResizingKeepsTheOldestBytes) {
  CRingBuffer ring;
  ASSERT_TRUE(ring.Resize(4));
  ring.Write(Bytes{1, 2, 3, 4});
  ring.WriteSilence(1, CRingBuffer::Silence::Unsigned8Bit);
  EXPECT_TRUE(ring.Resize(2));
  EXPECT_FALSE(ring.Resize(0));
  EXPECT_FALSE(ring.Resize(SIZE_MAX));
  EXPECT_TRUE(ring.Resize(6));
  ring.WriteSilence(2);
  EXPECT_EQ(Contents(ring), (Bytes{2, 3, 4, 0x80, 0, 0}));
  EXPECT_TRUE(ring.Resize(2, CRingBuffer::Shrink::Allow));
  EXPECT_EQ(Contents(ring), (Bytes{2, 3}));
}

TEST(Ring, FailedCopiesChangeNothing) {
  CRingBuffer ring;
  EXPECT_FALSE(ring.Write(Bytes{1}));
  constexpr size_t kSize = 4096;
  ASSERT_TRUE(ring.Alloc(kSize));
  Bytes bytes(kSize);
  for (size_t i = 0; i < kSize; ++i) bytes[i] = static_cast<uint8_t>(i % 251);
  const GuardedBuffer readable(3000);
  std::ranges::fill(readable.Bytes(), 0xEE);
  const std::span<const uint8_t> faulting(readable.Data(), 4000);

  // With room for the write, full, and full with the oldest byte in the middle of the block.
  for (const size_t held : {size_t{96}, kSize, kSize + 1000}) {
    ring.Clear();
    ring.Write(std::span(bytes).first(std::min(held, kSize)));
    if (held > kSize) ring.Write(std::span(bytes).first(held - kSize));
    const Bytes before = Contents(ring);

    EXPECT_FALSE(ring.Write(faulting)) << held;
    EXPECT_FALSE(ring.Write(Bytes(kSize + 1)));
    EXPECT_FALSE(ring.Read({readable.Data() + 2990, 100}));
    EXPECT_EQ(Contents(ring), before) << held;
  }
}

}  // namespace
}  // namespace zd::test
