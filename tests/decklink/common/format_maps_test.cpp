/*
 * Checks the tables that translate between the program's formats and the codes of the DeckLink
 * driver, for display modes and for pixels. Each direction is tested apart because several formats
 * can share one code, so a round trip need not return to its start.
 */
#include "decklink/common/format_maps.h"

#include <gtest/gtest.h>

namespace zd::decklink {
namespace {

TEST(FormatMaps, PairEachFormatWithItsDisplayMode) {
  constexpr char kNone[5] = "";
  // Indexed by format number, so an entry must move whenever the enumeration does; empty text
  // means no display mode.
  const char kCodes[eMVF_Disabled + 1][5] = {
      "",     "ntsc", "nt23", "ntsc", "pal ", "pal ", "hp50", "hp59", "hp60", "23ps",
      "24ps", "Hp25", "Hp29", "Hp30", "Hi50", "Hi59", "Hi60", "Hp50", "Hp59", "Hp60",
      "2d23", "2d24", "2d25", "",     "",     "",     "2k23", "2k24", "2k25", "",
      "",     "",     "4k23", "4k24", "4k25", "4k29", "4k30", "4d23", "4d24", "4d25",
      "4k50", "4k59", "4k60", "",     "",     "",     ""};
  // Runs past the table to the highest index the mask allows. The stereo flag added to each must
  // not change the mode.
  for (uint32_t index = 0; index <= kFormatIndexMask; ++index) {
    const DisplayMode mode{Code(index <= eMVF_Disabled ? kCodes[index] : kNone)};
    EXPECT_EQ(DisplayModeFromFormat(index | kStereoFullSize), mode) << index;
    // The 16:9 formats share a code with the 4:3 ones, and the way back gives the 4:3 format.
    if (mode != DisplayMode::None && index != eMVF_NTSC_16x9 && index != eMVF_PAL_16x9) {
      EXPECT_EQ(FormatFromDisplayMode(mode), index);
    }
  }
  EXPECT_EQ(FormatFromDisplayMode(DisplayMode{Code("ntsp")}), eMVF_NTSC);
  EXPECT_EQ(FormatFromDisplayMode(DisplayMode{Code("palp")}), eMVF_PAL);
  EXPECT_EQ(FormatFromDisplayMode(DisplayMode{0x69756E6B}), eMVF_Custom);
  EXPECT_EQ(FormatFromDisplayMode(DisplayMode::None), eMVF_Custom);
}

TEST(FormatMaps, NameEightBitPicturesByTheirWidth) {
  EXPECT_EQ(PixelFormatFromFourcc(kYUY2), PixelFormat{Code("2vuy")});
  EXPECT_EQ(PixelFormatFromFourcc(kARGB32), PixelFormat{Code("BGRA")});
  EXPECT_EQ(PixelFormatFromFourcc(kNV12), PixelFormat::None);
  EXPECT_EQ(FourccFromPixelFormat(PixelFormat::Yuv8, 720), kUYVY);
  EXPECT_EQ(FourccFromPixelFormat(PixelFormat::Yuv8, 1280), kHDYC);
  EXPECT_EQ(FourccFromPixelFormat(PixelFormat{32}, 720), kRGB32);
  EXPECT_EQ(FourccFromPixelFormat(PixelFormat::None, 720), 0u);
}

}  // namespace
}  // namespace zd::decklink
