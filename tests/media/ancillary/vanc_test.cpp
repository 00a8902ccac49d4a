/*
 * Follows ancillary data from a textual list of lines, through a block that unpacks their words,
 * to the records and dumps that carry them. Callbacks stand in for the card: they return a span
 * for a line, or nothing to refuse it. Records are checked in both directions, as they are
 * captured and as they are copied back into lines.
 */
#include "media/ancillary/vanc_dump.h"
#include "media/ancillary/vanc_records.h"
#include "tests/media/ancillary/vanc_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace zd::test {
namespace {

using Line = std::optional<std::span<const uint8_t>>;

// Each word of a line is the line's number.
Bytes LinesRead(std::wstring_view list) {
  // Lives outside the callback, which returns a span onto it; a local there would be gone before
  // the block could read it.
  Bytes row;
  VancBlock block;
  // A width of 1 in HDYC yields one luma word per line, so the result reads as a list of line
  // numbers.
  block.Read(LineList(list), {.fourcc = kHDYC, .width = 1}, [&](int line) -> Line {
    if (line < 7 || line == 13 || line > 20) return std::nullopt;
    return row = Bytes(4, line);
  });
  return Copy(block.Words());
}

TEST(VancBlock, ReadsTheLinesOfItsList) {
  const Bytes all = {7, 8, 9, 10, 11, 12};
  const std::pair<const wchar_t*, Bytes> cases[] = {
      {L"", all},
      {L"0", all},
      {LR"(C:\my-dump-.bin)", all},
      {L"10, 9", {9, 10}},
      {L"9-", {9}},
      {L"9-12", {9}},
      {L"--9 +8", {8}},
      {L"0x0E;013;13", {11, 14}},
      {L"lines 15.16", {15, 16}},
      {L"0 0", {}},
      {L"99999999999999999999 4294967305", {}},
  };
  for (const auto& [list, lines] : cases) EXPECT_EQ(LinesRead(list), lines) << list;
}

TEST(VancBlock, UnpacksByTheLinesOwnFormatAndCutsOffPadding) {
  const Bytes v210 = {0x01, 0x0B, 0x30, 0x30, 0x04, 0x14, 0x60, 0x00, 0xEE};
  const struct {
    VideoProps props;
    Bytes line;
    Bytes words;
    size_t perLine;
  } cases[] = {
      {{.fourcc = kV210, .width = 720, .height = 576}, v210, {1, 2, 3, 4, 5, 6}, 1440},
      {{.fourcc = kR210, .width = 1920, .height = -1080}, v210, {2, 4, 6}, 1920},
      {{.fourcc = kUYVY, .width = 720, .height = 486}, {1, 2, 3, 4}, {1, 2, 3, 4}, 1440},
      {{.fourcc = kHDYC, .width = 1920, .height = 1080}, {1, 2, 3, 4}, {2, 4}, 1920},
      {{.fourcc = kV210, .width = 1280, .height = 720}, Bytes(3456, 0xFF), Bytes(1280, 0xFF), 1280},
      {{.fourcc = kV210, .width = 1280, .height = 720}, {}, {}, 1280},
  };
  // One block serves all the cases, so a longer line must leave nothing behind for the next case.
  VancBlock block;
  for (const auto& c : cases) {
    block.Read(LineList(L"9,10"), c.props, [&](int) { return std::span(c.line); });
    const Bytes line = c.words + Bytes(c.perLine - c.words.size());
    EXPECT_EQ(block.WordsPerLine(), c.perLine);
    EXPECT_TRUE(Copy(block.Words()) == line + line) << "case " << &c - cases;
  }
}

TEST(VancRecords, HoldTheLinesUpToTheFirstRefusal) {
  const Bytes row = {0xA, 0xB, 0xC};
  Bytes records;
  CaptureVancLines(
      LineList(L"2 3 4 5"), 2,
      [&](int line) { return line == 4 ? Line() : std::span(row).first(line == 2 ? 3 : 0); },
      records);
  EXPECT_EQ(records, (Bytes{2, 0, 2, 0, 0xA, 0xB, 3, 0, 2, 0, 0, 0}));

  // The new records replace the 12 bytes from before: 46 lines, each with a 4-byte header.
  CaptureVancLines({}, 16384, [&](int) { return std::span(row); }, records);
  EXPECT_EQ(records.size(), 46u * 16388);
}

TEST(VancRecords, AreCopiedUpToTheFirstMalformedOne) {
  const Bytes good = {9, 0, 3, 0, 1, 2, 3, 21, 0, 1, 0, 4, 10, 0, 1, 0, 5};
  for (const Bytes& tail : {Bytes{9, 0, 0xFC, 0xFF, 9, 0, 1, 0, 7}, {9, 0, 2, 0, 7}, {9, 0, 1}}) {
    std::map<int, Bytes> lines = {{9, Bytes(2)}, {10, Bytes(2)}};
    EXPECT_EQ(CopyVancRecords(good + tail, [&](int line) { return std::span(lines[line]); }), 2);
    EXPECT_EQ(lines[9] + lines[10], (Bytes{1, 2, 5, 0}));
  }
}

TEST(VancDump, RecordsHaveAHeaderAndDoublePadding) {
  const Bytes words(260, 7);
  // The length 260 is written with its high byte first: 0, 0, 1, 4.
  EXPECT_EQ(VancDumpRecord(words),
            (Bytes{0, 0, 1, 4, 0xF1, 0xF2, 0xF3, 0xF4} + Bytes(8) + words + Bytes(272)));
}

TEST(VancDump, IsNamedByAnAbsolutePath) {
  for (const auto* path : {L"c:/a", LR"(Z:\dump)", LR"(\\host\a)", LR"(\\.\pipe\a)", L"file://a"}) {
    EXPECT_TRUE(IsAbsolutePath(path)) << path;
  }
  // A drive needs a letter, a slash and something after them; a bare root is not enough.
  for (const auto* text : {L"", L"9,10", L"c:/", L"c:dump", L"9:/a", LR"(\\?\a)", L"/dump"}) {
    EXPECT_FALSE(IsAbsolutePath(text)) << text;
  }
}

}  // namespace
}  // namespace zd::test
