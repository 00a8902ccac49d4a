/*
 * Checks the translation of video formats between the card's codes and ours in both directions,
 * and the choice of timecode format, against tables of plain numbers that do not depend on the
 * names of the enumerators.
 */
#include "aja/maps.h"

#include "foundation/video_format.h"

#include <gtest/gtest.h>

#include <map>

namespace zd::aja {
namespace {

template <class Enum>
uint32_t Code(Enum value) {
  return static_cast<uint32_t>(value);
}

TEST(AjaMaps, TranslateFormatsBothWaysAndKnowTheirRates) {
  // From the card's code to our format. A code that is not listed must give 0.
  const std::map<uint32_t, uint32_t> formats = {
      {1, 14},  {2, 15},  {3, 16},  {4, 7},   {5, 8},   {8, 12},  {9, 13},
      {10, 11}, {11, 9},  {12, 10}, {17, 6},  {23, 17}, {24, 18}, {25, 19},
      {32, 1},  {33, 4},  {34, 2},  {66, 26}, {67, 27}, {68, 28}, {83, 32},
      {84, 33}, {85, 34}, {89, 37}, {90, 38}, {91, 39}, {92, 35}, {93, 36}};
  // Indexed by the card's rate code: 5 stands for 25 frames a second, for example.
  const double rates[] = {0, 60, 59.94, 30, 29.97, 25, 24, 23.98, 50};

  // These two go one way: PAL 16x9 becomes code 33, but 33 comes back as plain PAL. The loop
  // therefore cannot find them and they are entered by hand.
  std::map<uint32_t, uint32_t> codes = {{eMVF_NTSC_16x9, 32}, {eMVF_PAL_16x9, 33}};
  for (uint32_t code = 0; code < 200; ++code) {
    const uint32_t format = formats.contains(code) ? formats.at(code) : 0;
    EXPECT_EQ(FormatFromCard(ntv2::VideoFormat{code}), format) << code;
    if (format == 0) continue;
    codes[format] = code;
    EXPECT_NEAR(rates[Code(FrameRateOf(ntv2::VideoFormat{code}))], FormatFrameRate(format), 0.01);
  }
  for (uint32_t format = 0; format <= eMVF_Disabled; ++format) {
    // The lookup yields 0 for a format without a code, which is what the card must then get.
    EXPECT_EQ(Code(FormatToCard(format)), codes[format]) << format;
  }
}

TEST(AjaMaps, DropFramesOnlyAtTheRatesThatHaveThem) {
  // Each row holds a format, its timecode code without dropping, and the one with it. Format 3
  // goes from 3 to 4, while format 2 stays at 1 even when dropping is asked for.
  const uint32_t cases[][3] = {{2, 1, 1},  {33, 1, 1}, {5, 2, 2}, {16, 3, 3}, {3, 3, 4}, {35, 3, 4},
                               {17, 6, 6}, {19, 7, 7}, {7, 7, 8}, {0, 0, 0},  {22, 0, 0}};
  for (const auto [format, plain, dropping] : cases) {
    EXPECT_EQ(Code(TimecodeFormatOf(format, false)), plain) << format;
    EXPECT_EQ(Code(TimecodeFormatOf(format, true)), dropping) << format;
  }
}

}  // namespace
}  // namespace zd::aja
