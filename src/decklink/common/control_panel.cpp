#include "decklink/common/control_panel.h"

#include "interfaces/results.h"
#include "platform/com/handle.h"

namespace zd::decklink {
namespace {

constexpr const wchar_t* kPrograms[] = {
    LR"(C:\Program Files (x86)\Blackmagic Design\Blackmagic Desktop Video\desktopcp.exe)",
    LR"(C:\Program Files\Blackmagic Design\Blackmagic Desktop Video\desktopcp.exe)",
};

// Named as the application, so that the blanks in its path cannot lead to another program.
HRESULT StartProgram(const wchar_t* path) {
  STARTUPINFOW startup{.cb = sizeof(startup)};
  PROCESS_INFORMATION started{};
  RETURN_LAST_ERROR_IF(!CreateProcessW(path, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                       &startup, &started));
  const UniqueHandle process(started.hProcess);
  const UniqueHandle thread(started.hThread);
  return S_OK;
}

}  // namespace

HRESULT ShowDeckLinkControlPanel() {
  for (const wchar_t* path : kPrograms) {
    if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) return StartProgram(path);
  }
  return kErrorFileNotFound;
}

}  // namespace zd::decklink
