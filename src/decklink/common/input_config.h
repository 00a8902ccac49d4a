// The input line and format that are remembered for each card, in the user's registry.
#pragma once

#include "interfaces/media_types.h"

#include <optional>
#include <string>

namespace zd::decklink {

// The live source's settings are kept here, and those of each card in a key below.
inline constexpr wchar_t kLiveSettingsKey[] = L"Software\\Tarvelle\\Zandura\\ZDLive\\BMD";

struct StoredFormat {
  VideoFormatIndex index = eMVF_Custom;  // Also for a name that is not a format's.

  // Whether the card is to detect the format.
  bool IsAutomatic() const { return index == eMVF_Custom || index == eMVF_Disabled; }
};

// What is not stored is empty.
struct InputConfig {
  std::optional<StoredFormat> format;
  std::optional<std::wstring> lineIn;
};

InputConfig LoadInputConfig(const std::wstring& cardName);

enum class FormatChoice { Automatic, Fixed };

// A fixed format is only stored when the props say anything about it. Failures are passed over.
void SaveInputConfig(const std::wstring& cardName, const std::optional<std::wstring>& lineIn,
                     FormatChoice choice, const VideoProps& format);

}  // namespace zd::decklink
