/*
 * Tests a store of equally long byte channels whose level shrinks as data is consumed from the
 * front and grows by Reserve or by a negative Consume, which puts silence there. The helpers fill
 * channels with counting bytes, so that lost, moved or stale data shows in the values. Further
 * tests cover growth, failed allocations, changes in the number of channels, and mixing down.
 */
#include "media/audio/channels_buffer.h"

#include "tests/support/failing_allocation.h"
#include "tests/support/results.h"

#include <functional>
#include <numeric>
#include <optional>
#include <vector>

namespace zd {
namespace {

using Fill = MChannelsBuffer::Fill;
using Bytes = std::vector<uint8_t>;

Bytes Held(const MChannelsBuffer& buffer, int channel) {
  const uint8_t* first = buffer.GetChannelData(channel);
  return Bytes(first, first + buffer.GetLevel());
}

MChannelsBuffer Counting(size_t level, int channels) {
  MChannelsBuffer buffer;
  EXPECT_OK(buffer.Reserve(level, channels, Fill::Undefined));
  // Fill::Undefined leaves the bytes open, so they are written here: 1, 2, 3 and so on, wrapping
  // at 256.
  for (uint8_t* channel : buffer.GetChannelPointers()) std::iota(channel, channel + level, 1);
  return buffer;
}

TEST(ChannelsBuffer, PutsSilenceInFrontOnlyOfSomething) {
  MChannelsBuffer buffer = Counting(5, 2);
  EXPECT_EQ(buffer.Consume(3), 3);
  EXPECT_EQ(buffer.Consume(-1), -1);
  // The room in front is reused, and the consumed 3 that was still in it has to be wiped to 0.
  EXPECT_EQ(Held(buffer, 1), (Bytes{0, 4, 5}));
  EXPECT_EQ(buffer.Consume(-3), -3);
  EXPECT_EQ(Held(buffer, 1), (Bytes{0, 0, 0, 0, 4, 5}));

  // More than the room left in front, so the data has to move further back without losing its
  // silence or its last two bytes.
  EXPECT_EQ(buffer.Consume(-600'000), -600'000);
  buffer.Consume(600'003);
  EXPECT_EQ(Held(buffer, 1), (Bytes{0, 4, 5}));

  EXPECT_EQ(buffer.Consume(100), 100);
  // Silence goes only in front of data; with nothing held the call does nothing and returns 0.
  EXPECT_EQ(buffer.Consume(-4), 0);
  EXPECT_EQ(buffer.GetLevel(), 0u);
}

TEST(ChannelsBuffer, KeepsEveryChannelWhenItMovesOrGrows) {
  for (const size_t level : {500'000, 2'000'000}) {
    MChannelsBuffer buffer = Counting(100'000, 3);
    // Leaves two bytes far from the start, so making room means moving them or copying them to a
    // larger block, in all three channels.
    buffer.Consume(99'998);
    Bytes expected = Held(buffer, 0);
    // The bytes that resize adds are zero, just as Fill::Silence promises.
    expected.resize(level);

    ASSERT_OK(buffer.Reserve(level, MChannelsBuffer::kSameChannels, Fill::Silence));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Held(buffer, i) == expected) << level << " " << i;
  }
}

TEST(ChannelsBuffer, EmptiesItselfWhenItCannotGrow) {
  const std::function<bool(MChannelsBuffer&)> grows[] = {
      [](MChannelsBuffer& buffer) {
        return SUCCEEDED(buffer.Reserve(600'000, MChannelsBuffer::kSameChannels, Fill::Silence));
      },
      [](MChannelsBuffer& buffer) { return buffer.Consume(-600'000) != 0; },
      [](MChannelsBuffer& buffer) { return SUCCEEDED(buffer.SetChannelCount(4)); },
  };
  for (const auto& grow : grows) {
    // Either of the two blocks that are needed can be the one that fails.
    for (const int number : {1, 2}) {
      MChannelsBuffer buffer = Counting(5, 2);
      // Set up after Counting, whose own allocations must not be counted, and reset before the
      // checks allocate.
      std::optional<test::FailingAllocation> failure(number);
      const bool grew = grow(buffer);
      failure.reset();

      EXPECT_FALSE(grew) << &grow - grows << " " << number;
      // A failed growth gives up the old data as well, and leaves an empty buffer that can be
      // reserved again.
      EXPECT_EQ(buffer.GetChannelCount(), 0);
      EXPECT_EQ(buffer.GetLevel(), 0u);
      ASSERT_OK(buffer.Reserve(5, 2, Fill::Silence));
      EXPECT_EQ(Held(buffer, 1), Bytes(5));
    }
  }
}

TEST(ChannelsBuffer, AChannelThatComesBackIsSilent) {
  MChannelsBuffer buffer = Counting(4, 4);
  buffer.Consume(1);
  ASSERT_OK(buffer.SetChannelCount(2));
  EXPECT_EQ(buffer.GetChannelData(3), nullptr);
  // The request for 1000 channels is limited to 128.
  ASSERT_OK(buffer.SetChannelCount(1000));

  EXPECT_EQ(buffer.GetChannelCount(), 128);
  EXPECT_EQ(Held(buffer, 1), (Bytes{2, 3, 4}));
  // Channel 3 held counting bytes before it was dropped, and they must not reappear.
  EXPECT_EQ(Held(buffer, 3), Bytes(3));
  EXPECT_EQ(Held(buffer, 127), Bytes(3));
}

TEST(ChannelsBuffer, MixesDownByLayout) {
  // Each channel holds one bit, so a sum shows which channels went into it.
  const struct {
    int channels;
    // One sum for each channel to mix down to. Bit i stands for channel i, so 0b011101 means that
    // channels 0, 2, 3 and 4 went into the left one of two.
    std::vector<int16_t> sums;
  } cases[] = {
      {4, {0b1111}},
      {3, {0b101, 0b110}},
      {5, {0b10101, 0b01010}},
      {6, {0b011101, 0b101110}},
      {6, {0b1, 0b10, 0b1100}},
      {6, {0b011101, 0b101110, 0b100, 0b1000}},
      {6, {0b001101, 0b101110, 0b100, 0b1000, 0b10000}},
      {8, {0b01010001, 0b10101010, 0b100}},
  };
  for (const auto& c : cases) {
    MChannelsBuffer buffer = Counting(sizeof(int16_t), c.channels);
    const auto sample = [&](int i) { return reinterpret_cast<int16_t*>(buffer.GetChannelData(i)); };
    for (int i = 0; i < c.channels; ++i) *sample(i) = 1 << i;

    EXPECT_TRUE(buffer.MixDownChannels(c.sums.size(), SampleType::Int16));
    // Takes its size from the buffer, so the comparison also fails if the mix leaves the wrong
    // number of channels.
    std::vector<int16_t> sums(buffer.GetChannelCount());
    for (size_t i = 0; i < sums.size(); ++i) sums[i] = *sample(i);
    EXPECT_EQ(sums, c.sums) << c.channels << " channels";
  }
}

}  // namespace
}  // namespace zd
