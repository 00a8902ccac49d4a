// The lexical rules that attribute text and XML share.
#pragma once

#include <string_view>

namespace zd {

constexpr bool IsMarkupSpace(wchar_t c) {
  return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c >= 0xFDEF;
}

constexpr bool IsQuote(wchar_t c) { return c == L'\'' || c == L'"'; }

// Takes the characters that pass the test off the front of the text.
template <class Test>
std::wstring_view TakeWhile(std::wstring_view& text, Test test) {
  size_t length = 0;
  while (length < text.size() && test(text[length])) ++length;
  const std::wstring_view taken = text.substr(0, length);
  text.remove_prefix(length);
  return taken;
}

template <class Test>
std::wstring_view Trim(std::wstring_view text, Test test) {
  TakeWhile(text, test);
  while (!text.empty() && test(text.back())) text.remove_suffix(1);
  return text;
}

// npos when there is none. An unclosed quote hides the rest of the text.
constexpr size_t FindCharOutsideQuotes(std::wstring_view text, wchar_t wanted, size_t from = 0) {
  for (size_t i = from; i < text.size(); ++i) {
    if (text[i] == wanted) return i;
    if (IsQuote(text[i]) && (i = text.find(text[i], i + 1)) == text.npos) break;
  }
  return text.npos;
}

}  // namespace zd
