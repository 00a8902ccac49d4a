/*
 * Checks how the text attributes of a format node are turned into video and audio properties. Each
 * test fills a node, hands it to the reader together with properties that may already hold values,
 * and compares the outcome. What counts is which fields change and which keep the value they came
 * in with.
 */
#include "directshow/chain/format_node.h"
#include "foundation/video_format.h"

#include <gtest/gtest.h>

namespace zd::test {
namespace {

VideoProps Read(std::vector<NamedText> attributes, VideoProps props = {}) {
  const XMLNodePtr node = CreateNode(L"format");
  for (const auto& [key, text] : attributes) node->Set(key, text);
  ReadVideoProps(*node, props);
  return props;
}

TEST(FormatNode, ReadsTheNamedFieldsAndKeepsTheOthers) {
  // The width is hexadecimal, 5 * 256 = 1280, while the height beside it is decimal.
  const VideoProps read = Read({{L"width", L"0x500"},
                                {L"height", L"720"},
                                {L"rate", L"50"},
                                {L"colorspace", L"UYVY"},
                                {L"aspect-ratio", L"16:9"},
                                {L"interlace", L"Progressive"},
                                {L"scale_type", L"none"},
                                {L"format_3d", L"3D-Auto"}});
  EXPECT_EQ(std::tie(read.width, read.height, read.fourcc), std::tuple(1280, 720, kUYVY));
  EXPECT_EQ(read.rate, 50);
  EXPECT_EQ(std::tie(read.aspectX, read.aspectY), std::tuple(int16_t{16}, int16_t{9}));
  EXPECT_EQ(read.scan, Scan::Progressive);
  EXPECT_EQ(read.aspectMode, AspectMode::Stretch);
  EXPECT_EQ(read.formatFlags, kStereoAutoDetect);

  // Neither "wide" nor "sideways" can be read, so the 4:3 ratio and the field order given
  // beforehand stay.
  const VideoProps kept =
      Read({{L"aspect_ratio", L"wide"}, {L"interlace", L"sideways"}, {L"format_3d", L"3D-Tile"}},
           {.scan = Scan::TopFirst, .aspectX = 4, .aspectY = 3});
  EXPECT_EQ(std::tie(kept.aspectX, kept.aspectY), std::tuple(int16_t{4}, int16_t{3}));
  EXPECT_EQ(kept.scan, Scan::TopFirst);
  EXPECT_EQ(kept.formatFlags, 0x1u);
  // Unlike an unreadable word, "none" is a value of its own and clears a flag set before.
  EXPECT_EQ(Read({{L"format_3d", L"none"}}, {.formatFlags = kStereoTopBottom}).formatFlags, 0u);
  EXPECT_EQ(FormatIndex(Read({{L"video_format", L"no such format"}}).format), 0u);
}

TEST(FormatNode, ReadsSound) {
  const XMLNodePtr node = CreateNode(L"format");
  node->Set(L"channels", L"6");
  node->Set(L"bits", L"24");
  // The node has no rate, so 48000 must come through untouched.
  AudioProps props{.channels = 2, .rate = 48000, .bits = 16};
  ReadAudioProps(*node, props);
  EXPECT_EQ(props, (AudioProps{.channels = 6, .rate = 48000, .bits = 24}));
}

}  // namespace
}  // namespace zd::test
