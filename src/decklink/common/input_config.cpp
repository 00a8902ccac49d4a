#include "decklink/common/input_config.h"

#include "foundation/text.h"
#include "foundation/video_format.h"
#include "platform/com/registry_key.h"

#include <algorithm>

namespace zd::decklink {
namespace {

constexpr wchar_t kFormatValue[] = L"format";
constexpr wchar_t kLineInValue[] = L"line-in";
constexpr wchar_t kAutomaticFormat[] = L"auto";
constexpr size_t kLongestValue = 128;  // With its terminator.

// Not open when it can be neither found nor made.
RegistryKey CardKey(const std::wstring& cardName) {
  RegistryKey key;
  key.Create(HKEY_CURRENT_USER, Format(L"%ws\\%ws", kLiveSettingsKey, cardName));
  return key;
}

// A value that is too long or has no terminator was not written by us, and is left alone.
std::optional<std::wstring> ReadValue(const RegistryKey& key, const wchar_t* name) {
  wchar_t text[kLongestValue];
  DWORD type = REG_NONE;
  DWORD size = sizeof(text);
  const LSTATUS status =
      RegQueryValueExW(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
  if (size == 0) return L"";
  if (size % sizeof(wchar_t) != 0 || text[size / sizeof(wchar_t) - 1] != 0) return std::nullopt;
  return text;
}

StoredFormat FormatNamed(const std::wstring& name) {
  const auto table = VideoFormatTable();
  const auto row = std::ranges::find_if(table, [&](const VideoFormatRow& candidate) {
    return name == candidate.shortName || name == candidate.enumName;
  });
  return {row == table.end() ? eMVF_Custom : static_cast<VideoFormatIndex>(row - table.begin())};
}

}  // namespace

InputConfig LoadInputConfig(const std::wstring& cardName) {
  const RegistryKey key = CardKey(cardName);
  InputConfig config{.lineIn = ReadValue(key, kLineInValue)};
  if (const auto name = ReadValue(key, kFormatValue)) config.format = FormatNamed(*name);
  return config;
}

void SaveInputConfig(const std::wstring& cardName, const std::optional<std::wstring>& lineIn,
                     FormatChoice choice, const VideoProps& format) {
  const RegistryKey key = CardKey(cardName);
  if (lineIn) key.WriteText(kLineInValue, *lineIn);

  const std::wstring name = FormatRow(format.format).shortName;
  if (choice == FormatChoice::Automatic) {
    key.WriteText(kFormatValue, kAutomaticFormat);
  } else if ((format.format != 0 || format.fourcc != 0) && !name.empty()) {
    key.WriteText(kFormatValue, name);
  }
}

}  // namespace zd::decklink
