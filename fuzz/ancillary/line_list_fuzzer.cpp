// The text that selects VANC lines or names the dump file.
#include "media/ancillary/line_list.h"
#include "media/ancillary/vanc_dump.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Without a terminator, so that reading past the end shows.
  const std::vector<wchar_t> characters(data, data + size);
  const std::wstring_view text(characters.data(), size);
  if (zd::LineList(text).IsEmpty() != text.empty()) std::abort();
  zd::IsAbsolutePath(text);
  return 0;
}
