/*
 * Collects line numbers from free text by alternating ParseInt64 with a skip to the next digit or
 * its minus sign.
 */
#include "media/ancillary/line_list.h"

#include "foundation/text.h"

namespace zd {
namespace {

std::wstring_view SkipToNumber(std::wstring_view text) {
  const size_t digit = text.find_first_of(L"0123456789");
  if (digit == text.npos) return {};
  return text.substr(digit > 0 && text[digit - 1] == L'-' ? digit - 1 : digit);
}

}  // namespace

LineList::LineList(std::wstring_view text) {
  while (!text.empty()) {
    const auto [line, length] = ParseInt64(text);
    ++entries_;
    // Numbers outside 0 to 50 still count as entries, so "60" alone selects no line instead of
    // every line.
    if (line >= 0 && line <= kLastVancLine) listed_.set(line);
    text = SkipToNumber(text.substr(length));
  }
}

bool LineList::Selects(int line) const {
  return line >= 1 && line <= kLastVancLine && (IsEmpty() || listed_[line]);
}

}  // namespace zd
