#include "foundation/text.h"

#include "foundation/value_text.h"
#include "platform/com/bstr.h"
#include "platform/com/scope_exit.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

namespace zd::test {
namespace {

void ExpectTexts(std::initializer_list<std::pair<std::wstring, std::wstring>> cases) {
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

TEST(Text, FormatsByMicrosoftsRulesAtAnyLength) {
  EXPECT_EQ(Format(L"%s %ws %hs %I64d", std::wstring(L"a"), L"b", "c", INT64_MIN),
            L"a b c -9223372036854775808");
  for (const size_t length : {0, 127, 128, 129, 5000}) {
    EXPECT_EQ(Format(L"%s", std::wstring(length, L'x')), std::wstring(length, L'x'));
  }
}

TEST(Text, NumbersIgnoreTheHostsLocale) {
  ASSERT_TRUE(std::setlocale(LC_ALL, "German"));
  const auto restore = OnScopeExit([] { std::setlocale(LC_ALL, "C"); });
  EXPECT_EQ(DoubleToText(1.5), L"1.5");
  EXPECT_EQ(TextToDouble(L"1.5"), 1.5);
}

TEST(Text, IntegersAreReadAsTheCLibraryReadsThem) {
  for (const wchar_t* text :
       {L"", L"x", L" -12px", L"+0x1fG", L"0x", L"017", L"08", L"- 1", L"9223372036854775807",
        L"99999999999999999999999", L"-9223372036854775808", L"-9223372036854775809"}) {
    const std::string narrow = ToAnsi(text);
    EXPECT_EQ(ParseInt64(text).value, std::strtoll(narrow.c_str(), nullptr, 0)) << narrow;
  }
  EXPECT_EQ(ParseInt64(L" -12px").length, 4U);
  EXPECT_EQ(ParseUInt64(L"ffffffffffffffff", Radix::Hexadecimal).value, UINT64_MAX);
}

TEST(Text, ComparisonsIgnoreTheCaseOfLettersOnly) {
  EXPECT_TRUE(EqualsNoCase(L"aZ", L"Az"));
  EXPECT_FALSE(EqualsNoCase(L"[", L"{"));
  EXPECT_FALSE(StartsWithNoCase(L"ab", L"ABC"));
  EXPECT_TRUE(ContainsNoCase(L"DeckLink Duo", L"link d"));
  constexpr std::wstring_view kList[] = {L"a", L"B"};
  EXPECT_EQ(FindInTextList(L"B", kList), 1);
  EXPECT_FALSE(FindInTextList(L"b", kList));
}

TEST(ValueText, WritesNumbers) {
  ExpectTexts({{DoubleToText(0.25), L"0.25"},
               {DoubleToText(100, 3), L"100.0"},
               {DoubleToText(3.1, 2), L"3.10"},
               {DoubleToText(100, 0), L"100"},
               {ValueUnitToText({-2.5, Unit::Points}), L"-3pt"},
               {ValueUnitToText({1e308, Unit::Pixels}), L"2147483647px"},
               {ValueUnitToText({12.5, Unit::Percent}), L"12.500%"},
               {ValueUnitToText({1, Unit{9}}), L"1.00"}});
  EXPECT_EQ(DoubleToText(1e308).size(), 311U);
}

TEST(ValueText, InfinityAndNotANumberReadBackAsThemselves) {
  for (const double value : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
    const std::wstring text = DoubleToText(value);
    const double read = TextToDouble(text);
    EXPECT_TRUE(read == value || (std::isnan(read) && std::isnan(value))) << text;
  }
  EXPECT_EQ(DoubleToText(-HUGE_VAL), L"-inf");
}

TEST(ValueText, ReadsNumbersAndBooleans) {
  const std::pair<const wchar_t*, double> numbers[] = {{L"50%", 0.5},
                                                       {L"50 %", 50},
                                                       {L" -1.5e2x", -150},
                                                       {L".5", 0.5},
                                                       {L"%", 0},
                                                       {L"+-1", 0},
                                                       {L"0x10", 16},
                                                       {L"-0X.8p1%", -0.01},
                                                       {L"0x", 0},
                                                       {L"0xg", 0},
                                                       {L"INF", HUGE_VAL},
                                                       {L"-Infinity", -HUGE_VAL},
                                                       {L"1e400", HUGE_VAL},
                                                       {L"-100e307", -HUGE_VAL},
                                                       {L"1e99999999999999999999", HUGE_VAL},
                                                       {L"0x100p1020", HUGE_VAL},
                                                       {L"1e-400", 0},
                                                       {L"1000e-326", 1e-323},
                                                       {L"0.001e310", 1e307},
                                                       {L"0x1p-1080", 0},
                                                       {L"1\u0130", 1},
                                                       {L"1.#INF", 1}};
  for (const auto& [text, value] : numbers) EXPECT_EQ(TextToDouble(text), value) << text;
  EXPECT_TRUE(std::isnan(TextToDouble(L"nan(1)")));
  EXPECT_EQ(ParseDouble(L" 0xz").length, 2U);
  EXPECT_EQ(ParseDouble(L"1e400x").length, 5U);
  // Out of range whatever the sign of the exponent says.
  EXPECT_EQ(TextToDouble(L"1" + std::wstring(400, L'0') + L"e-10"), HUGE_VAL);
  EXPECT_EQ(TextToDouble(L"0." + std::wstring(400, L'0') + L"1e10"), 0);
  for (const wchar_t* text : {L"1", L"TRUE", L"Yes", L"only", L"on", L"y", L"0x10", L"08"}) {
    EXPECT_TRUE(TextToBool(text)) << text;
  }
  for (const wchar_t* text : {L"", L"0", L"False", L"-1", L"0x0", L"yess", L"0.9"}) {
    EXPECT_FALSE(TextToBool(text)) << text;
  }
}

TEST(ValueText, WritesColoursWithRedFirst) {
  ExpectTexts({{ColourToText(0xFF0000FF), L"Red"},
               {ColourToText(0x80FFFFFF), L"White(128)"},
               {ColourToText(0xFF123456), L"#563412"},
               {ColourToText(0x00000001), L"#010000(0)"}});
}

TEST(ValueText, NamesPixelFormats) {
  ExpectTexts({{FourCCToText(kUYVY), L"UYVY"},
               {FourCCToText(kRGB24), L"RGB24"},
               {FourCCToText(kRGB565), L"RGB565"},
               {FourCCToText(0), L"BI_RGB"},
               {FourCCToText(0x1234), L"0x1234"}});
  EXPECT_EQ(PixelFormatFromName(L"V210"), kV210);
  EXPECT_EQ(PixelFormatFromName(L"rgb8"), kRGB8);
  EXPECT_EQ(PixelFormatFromName(L"dvsd"), MakeFourCC("dvsd"));
  EXPECT_EQ(PixelFormatFromName(L"RGB565"), 0U);
}

TEST(ValueText, WritesTimes) {
  const SYSTEMTIME moment = {2024, 2, 0, 9, 1, 2, 3, 40};
  ExpectTexts({{RefTimeToText(10'000'000), L"1.000"},
               {RefTimeToText(-5'000'000), L"-0.500"},
               {RefTimeToText(12'340'078), L"1.234'0078"},
               {RefTimeToText(INT64_MIN + 1), L"-922337203685.477'5807"},
               {RefTimeToText(INT64_MAX), L"*"},
               {RefTimeToText(INT64_MIN), L"-"},
               {SystemTimeToText(moment), L"2024-02-09 01:02:03.040"},
               {SystemTimeToText(moment, CalendarFields::TimeOnly), L"01:02:03.040"},
               {SystemTimeToText({}), L"00:00:00"}});
}

TEST(ValueText, DescribesStreamsAndAudio) {
  const Bstr tag(L"H264");
  const M_STREAM_INFO video = {eZDMediaType::Video,
                               3,
                               nullptr,
                               1,
                               90000,
                               1280,
                               720,
                               16,
                               9,
                               59.94,
                               0,
                               0,
                               0,
                               8,
                               5000,
                               0,
                               tag.Get()};
  const M_STREAM_INFO audio = {
      .mediaType = eZDMediaType::Audio, .sampleRate = 48000, .channels = 2, .blockAlign = 4};
  const M_STREAM_INFO unknown = {.mediaType = eZDMediaType{-1}};
  ExpectTexts(
      {{StreamInfoToText(nullptr), L"M_STREAM_INFO(NULL)"},
       {StreamInfoToText(&video),
        L"Video tag:H264 cbExt:3 time_base:1/90000 bits:8 bitrate:5000 1280x720@59.940 (16:9)"},
       {StreamInfoToText(&audio),
        L"Audio tag: cbExt:0 time_base:0/0 bits:0 bitrate:0 2ch 48000Hz block:4"},
       {StreamInfoToText(&unknown),
        L"###Err###(eZDMediaType) tag: cbExt:0 time_base:0/0 bits:0 bitrate:0"},
       {FormatAudioText({2, 48000, 16, 3}), L"2,48000,16i:11"},
       {FormatAudioText({32, 48000, kFloatBits, UINT32_MAX}),
        L"32,48000,32f:" + std::wstring(32, L'1')},
       {FormatAudioText({-1}), L"disabled"},
       {FormatAudioText({}), L""}});
}

}  // namespace
}  // namespace zd::test
