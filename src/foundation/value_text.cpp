/*
 * Converts numbers, colours, pixel formats, times and stream descriptions to text, and reads
 * numbers, booleans and pixel formats back. Two constant tables carry the names: colours are
 * looked up by value, pixel formats by code when writing and by name when reading. A colour or
 * pixel format without a name falls back to a hexadecimal form. Nothing here keeps state between
 * calls, so the functions need no particular order.
 */
#include "foundation/value_text.h"

#include "foundation/media_time.h"
#include "foundation/rounding.h"
#include "foundation/text.h"
#include "platform/com/bstr.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zd {
namespace {

// Red is the low byte, so 0x0045FF means red 255, green 69 and blue 0. The search is linear and
// does not rely on the ascending order.
constexpr NamedColour kColours[] = {
    {0x000000, L"Black"},  {0x000080, L"Maroon"}, {0x0000FF, L"Red"},    {0x0045FF, L"OrangeRed"},
    {0x008000, L"Green"},  {0x008080, L"Olive"},  {0x00A5FF, L"Orange"}, {0x00FF00, L"Lime"},
    {0x00FFFF, L"Yellow"}, {0x13458B, L"Brown"},  {0x800000, L"Navy"},   {0x800080, L"Purple"},
    {0x808000, L"Teal"},   {0x808080, L"Grey"},   {0x8080FF, L"Pink"},   {0x8A5406, L"Qorvi"},
    {0xB29000, L"QorviL"}, {0xC0C0C0, L"Silver"}, {0xFF0000, L"Blue"},   {0xFF00FF, L"Magenta"},
    {0xFFFF00, L"Aqua"},   {0xFFFFFF, L"White"},
};

struct PixelFormatName {
  FourCC code;
  const wchar_t* name;
  bool readable = true;  // Some names are only ever written.
};

constexpr PixelFormatName kPixelFormatNames[] = {
    {kARGB32, L"ARGB32"},
    {kRGB32, L"RGB32"},
    {kRGB24, L"RGB24"},
    {kYUY2, L"YUY2"},
    {kYVYU, L"YVYU"},
    {kUYVY, L"UYVY"},
    {kYV12, L"YV12"},
    {kHDYC, L"HDYC"},
    {kI420, L"I420"},
    {kY422, L"Y422"},
    {kNV12, L"NV12"},
    {kY444, L"Y444"},
    {kV210, L"v210"},
    {kR210, L"r210"},
    {kMJPG, L"MJPG"},
    {kRGB8, L"RGB8"},
    {BI_RGB, L"BI_RGB"},
    {BI_RLE8, L"BI_RLE8"},
    {BI_RLE4, L"BI_RLE4"},
    {BI_BITFIELDS, L"BI_BITFIELDS"},
    {kARGB4444, L"ARGB4444"},
    {.code = kRGB1, .name = L"RGB1", .readable = false},
    {.code = kRGB4, .name = L"RGB4", .readable = false},
    {.code = kRGB565, .name = L"RGB565", .readable = false},
    {.code = kRGB555, .name = L"RGB555", .readable = false},
    {.code = kARGB1555, .name = L"ARGB1555", .readable = false},
};

const wchar_t* MediaTypeName(eZDMediaType type) {
  constexpr const wchar_t* kNames[] = {L"Empty", L"Video", L"Audio", L"Subtitles", L"Data"};
  // As an unsigned index a negative value becomes huge, so the single comparison below covers both
  // ends.
  const auto index = static_cast<size_t>(type);
  return index < std::size(kNames) ? kNames[index] : L"###Err###(eZDMediaType)";
}

}  // namespace

std::wstring DoubleToText(double value, int decimals) {
  constexpr int kDefaultDecimals = 6;
  constexpr int kMostUntrimmedDecimals = 2;

  // The C library writes these in forms that would read back as other numbers.
  if (std::isnan(value)) return L"nan";
  if (std::isinf(value)) return value < 0 ? L"-inf" : L"inf";

  if (decimals < 0) decimals = kDefaultDecimals;
  std::wstring text = Format(L"%.*f", decimals, value);
  // Up to two decimals stay as they are: 1.5 with two gives 1.50. Past this point the text has a
  // decimal point, so the loop cannot eat zeros of the whole part: 100.000000 becomes 100.0.
  if (decimals <= kMostUntrimmedDecimals) return text;
  while (text.ends_with(L'0') && !text.ends_with(L".0")) text.pop_back();
  return text;
}

double TextToDouble(std::wstring_view text) {
  const auto [value, length] = ParseDouble(text);
  // Thus "50%" gives 0.5 and "50" gives 50.
  return text.substr(length).starts_with(L'%') ? value / 100 : value;
}

bool TextToBool(std::wstring_view text) {
  constexpr std::wstring_view kTrueWords[] = {L"true", L"yes", L"only", L"on", L"y"};
  // Text that is not one of the words counts as true only if one of the two number parses yields
  // more than 0, so "0" is false.
  return std::ranges::any_of(kTrueWords, [&](auto word) { return EqualsNoCase(text, word); }) ||
         ParseInt64(text).value > 0 || ParseInt64(text, Radix::Decimal).value > 0;
}

std::span<const NamedColour> NamedColours() { return kColours; }

const wchar_t* ColourName(Colour colour) {
  // The mask drops the alpha byte, because the table holds none.
  const auto* named = std::ranges::find(kColours, colour & 0xFFFFFF, &NamedColour::rgb);
  return named == std::end(kColours) ? nullptr : named->name;
}

std::wstring ColourToText(Colour colour) {
  const wchar_t* name = ColourName(colour);
  // The hexadecimal form puts red first, the reverse of the stored value: 0xFF123456 becomes
  // #563412.
  const std::wstring text =
      name ? name
           : Format(L"#%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
  const unsigned alpha = colour >> 24;
  // An opaque colour shows no alpha; 0x800000FF becomes Red(128).
  return alpha == 255 ? text : Format(L"%s(%d)", text, alpha);
}

FourCC PixelFormatFromName(std::wstring_view text) {
  for (const PixelFormatName& known : kPixelFormatNames) {
    // A name marked as not readable is passed over, so RGB565 ends as 0, while RGB4 goes on to be
    // taken as four plain characters.
    if (known.readable && EqualsNoCase(text, known.name)) return known.code;
  }
  FourCC code = 0;
  if (text.size() == sizeof code) {
    // The characters keep their case and fill the code in memory order. At most four bytes are
    // copied, even if the conversion yields more; bytes it does not supply stay 0.
    ToAnsi(text).copy(reinterpret_cast<char*>(&code), sizeof code);
  }
  return code;
}

std::wstring FourCCPrintable(FourCC code) {
  const std::string_view bytes(reinterpret_cast<const char*>(&code), sizeof code);
  // The range includes the space, so a code padded with spaces still counts as printable.
  const bool printable = std::ranges::all_of(bytes, [](char c) { return c >= ' ' && c <= '~'; });
  return printable ? std::wstring(bytes.begin(), bytes.end()) : std::wstring();
}

std::wstring FourCCToText(FourCC code) {
  // Printable codes win over the table, so its names are used only for codes with an unprintable
  // byte.
  if (std::wstring printable = FourCCPrintable(code); !printable.empty()) return printable;
  const auto* known = std::ranges::find(kPixelFormatNames, code, &PixelFormatName::code);
  return known != std::end(kPixelFormatNames) ? known->name : Format(L"0x%X", code);
}

std::wstring ValueUnitToText(const ValueUnit& value) {
  switch (value.unit) {
    case Unit::Points: return Format(L"%dpt", RoundToInt32(value.value));
    case Unit::Pixels: return Format(L"%dpx", RoundToInt32(value.value));
    // The number is not scaled here: 50 is written as 50.000%.
    case Unit::Percent: return Format(L"%.03f%%", value.value);
    default: return Format(L"%.02f", value.value);
  }
}

std::wstring RefTimeToText(int64_t time) {
  // The two extreme values are markers, not times. Returning early for INT64_MIN also keeps
  // std::abs below from overflowing.
  if (time == INT64_MAX) return L"*";
  if (time == INT64_MIN) return L"-";

  const int64_t magnitude = std::abs(time);
  // The sign is written apart from the number, because half a second below zero has 0 whole
  // seconds and would lose it.
  const std::wstring text =
      Format(L"%s%I64d.%03I64d", time < 0 ? L"-" : L"", magnitude / kTicksPerSecond,
             magnitude % kTicksPerSecond / kTicksPerMillisecond);
  const int64_t ticks = magnitude % kTicksPerMillisecond;
  // For example, 12345678 units give 1 second, 234 milliseconds and 5678 left over, written as
  // 1.234'5678.
  return ticks == 0 ? text : Format(L"%s'%04I64d", text, ticks);
}

std::wstring SystemTimeToText(const SYSTEMTIME& time, CalendarFields fields) {
  std::wstring text;
  // A year of 0 counts as no date, so only the time is written even when both are asked for.
  if (fields == CalendarFields::DateAndTime && time.wYear != 0) {
    text = Format(L"%04d-%02d-%02d ", time.wYear, time.wMonth, time.wDay);
  }
  text += Format(L"%02d:%02d:%02d", time.wHour, time.wMinute, time.wSecond);
  if (time.wMilliseconds != 0) text += Format(L".%03d", time.wMilliseconds);
  return text;
}

std::wstring GuidToText(REFGUID id) {
  // The braced form takes 38 characters and a terminating null, which fits in 40.
  wchar_t text[40];
  StringFromGUID2(id, text, std::size(text));
  return text;
}

std::optional<size_t> FindInTextList(std::wstring_view text,
                                     std::span<const std::wstring_view> list) {
  // Case matters, and of duplicates the first one is found.
  const auto found = std::ranges::find(list, text);
  if (found == list.end()) return std::nullopt;
  return found - list.begin();
}

std::wstring StreamInfoToText(const M_STREAM_INFO* info) {
  if (!info) return L"M_STREAM_INFO(NULL)";
  std::wstring text =
      Format(L"%ws tag:%ws cbExt:%d time_base:%d/%d bits:%d bitrate:%d",
             MediaTypeName(info->mediaType), TextView(info->tag).data(), info->extraDataSize,
             info->timeBaseNumerator, info->timeBaseDenominator, info->bits, info->bitRate);
  // Other media types get just the common part above.
  if (info->mediaType == eZDMediaType::Video) {
    text += Format(L" %dx%d@%.3f (%d:%d)", info->width, info->height, info->frameRate,
                   info->aspectX, info->aspectY);
  } else if (info->mediaType == eZDMediaType::Audio) {
    text += Format(L" %dch %dHz block:%d", info->channels, info->sampleRate, info->blockAlign);
  }
  return text;
}

std::wstring FormatAudioText(const AudioProps& props) {
  // For props that are not valid, a negative channel count means disabled; the rest give empty
  // text.
  if (!IsValidAudioProps(props)) return props.channels < 0 ? L"disabled" : L"";
  // Room for 32 binary digits and a terminating null. std::to_chars writes no null, so the zeroed
  // array has to supply it.
  char mask[33] = {};
  std::to_chars(mask, std::end(mask), props.channelMask, 2);
  // Two channels at 48000 with 16-bit integer samples and mask 3 give 2,48000,16i:11.
  return Format(L"%d,%d,%d%s:%hs", props.channels, props.rate, std::abs(props.bits),
                props.bits == kFloatBits ? L"f" : L"i", mask);
}

}  // namespace zd
