/*
 * Checks how a setting's name turns into timecode formats: for capture into a list that may hold
 * one, several or no formats, and for output into at most one, with the video format passed along
 * as well.
 */
#include "decklink/common/timecode_format.h"

#include "foundation/video_format.h"

#include <gtest/gtest.h>

#include <vector>

namespace zd::decklink {
namespace {

TEST(TimecodeFormat, FollowsTheName) {
  using enum TimecodeFormat;
  const auto captured = [](std::wstring_view name) {
    const auto formats = CaptureTimecodeFormats(name);
    return std::vector(formats.begin(), formats.end());
  };
  EXPECT_EQ(captured(L"VITC-2"), std::vector{VitcField2});
  EXPECT_EQ(captured(L"rp188-any"), std::vector{Rp188Any});
  EXPECT_EQ(captured(L"auto").size(), 7u);
  EXPECT_TRUE(captured(L"Disabled").empty());

  EXPECT_EQ(OutputTimecodeFormat(L"rp188-ltc", eMVF_PAL), Rp188Ltc);
  // At output this name gives Vitc for NTSC instead of Rp188Any.
  EXPECT_EQ(OutputTimecodeFormat(L"rp188-any", eMVF_NTSC), Vitc);
  EXPECT_EQ(OutputTimecodeFormat(L"", eMVF_Custom), Rp188Vitc1);
  EXPECT_FALSE(OutputTimecodeFormat(L"disabled", eMVF_NTSC));
}

}  // namespace
}  // namespace zd::decklink
