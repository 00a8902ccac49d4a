/*
 * Checks that the copy routines write exactly the bytes they should and leave the rest of the
 * target alone.
 */
#include "foundation/fast_copy.h"

#include "tests/support/guarded_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace zd::test {
namespace {

TEST(FastCopy, IsExactForEveryLengthAndAlignment) {
  const GuardedBuffer source(300);
  std::iota(source.Bytes().begin(), source.Bytes().end(), 1);
  for (size_t length = 0; length <= 300; ++length) {
    for (size_t offset = 0; offset < 16; ++offset) {
      // Each range ends at the last byte of the source buffer, so its start address shifts with
      // the length.
      const auto bytes = source.Bytes().last(length);
      std::vector<uint8_t> expected(340, GuardedBuffer::kDirt);
      std::vector<uint8_t> target = expected;
      std::ranges::copy(bytes, &expected[offset]);
      FastCopyAligned(&target[offset], bytes.data(), length);
      // Comparing all 340 bytes also catches writes before the offset or past the end.
      ASSERT_EQ(target, expected) << length << " bytes at " << offset;
    }
  }
}

TEST(FastCopy, BlockCopyLeavesThePartialBlockAlone) {
  const std::vector<uint8_t> source(31, 1);
  std::vector<uint8_t> target(31);
  // 31 bytes hold one whole block of 16; the other 15 stay zero.
  Copy16SSE(target.data(), source.data(), 31);
  EXPECT_EQ(std::ranges::count(target, 1), 16);
}

}  // namespace
}  // namespace zd::test
