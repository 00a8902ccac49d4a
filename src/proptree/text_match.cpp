/*
 * Folds case through the system and compares by the user's locale, trying plain equality first to
 * spare two BSTR copies.
 */
#include "proptree/text_match.h"

#include "platform/com/bstr.h"

namespace zd {

std::wstring LowerCase(std::wstring_view text) {
  std::wstring lower(text);
  CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
  return lower;
}

bool EqualsInUserLocale(std::wstring_view a, std::wstring_view b) {
  return a == b || VarBstrCmp(Bstr(a).Get(), Bstr(b).Get(), LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
}

}  // namespace zd
