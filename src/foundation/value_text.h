// The text forms of the values that settings and statistics hold.
#pragma once

#include "interfaces/media_types.h"
#include "interfaces/stream_info.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zd {

// Negative decimals mean six. From three decimals on, trailing zeros are cut down to one.
std::wstring DoubleToText(double value, int decimals = -1);
// A percent sign right after the number divides it by 100.
double TextToDouble(std::wstring_view text);

bool TextToBool(std::wstring_view text);

// Red in the low byte, then green, blue and alpha (255 is opaque).
using Colour = uint32_t;

struct NamedColour {
  Colour rgb;
  const wchar_t* name;
};

std::span<const NamedColour> NamedColours();
// Whatever the alpha; null for a colour without a name.
const wchar_t* ColourName(Colour colour);
std::wstring ColourToText(Colour colour);

// A known name, or any four characters; otherwise 0.
FourCC PixelFormatFromName(std::wstring_view text);
// Empty unless all four bytes can be printed.
std::wstring FourCCPrintable(FourCC code);
std::wstring FourCCToText(FourCC code);

enum class Unit : int32_t { Plain, Percent, Pixels, Points };

struct ValueUnit {
  double value = 0;
  Unit unit = Unit::Plain;
};

std::wstring ValueUnitToText(const ValueUnit& value);

// Seconds with milliseconds, and behind an apostrophe the 100-ns units that remain.
std::wstring RefTimeToText(int64_t time);

enum class CalendarFields { DateAndTime, TimeOnly };

std::wstring SystemTimeToText(const SYSTEMTIME& time,
                              CalendarFields fields = CalendarFields::DateAndTime);

std::wstring GuidToText(REFGUID id);

// The position of exactly that text.
std::optional<size_t> FindInTextList(std::wstring_view text,
                                     std::span<const std::wstring_view> list);

std::wstring StreamInfoToText(const M_STREAM_INFO* info);
std::wstring FormatAudioText(const AudioProps& props);

}  // namespace zd
