// Building and showing small trees, and passing texts through interfaces.
#pragma once

#include "platform/com/bstr.h"
#include "proptree/xml_reader.h"
#include "proptree/xml_writer.h"
#include "tests/support/results.h"

namespace zd::test {

// A literal as an argument that is declared BSTR.
inline BSTR operator""_b(const wchar_t* text, size_t) { return const_cast<BSTR>(text); }

inline XMLNodePtr Tree(std::wstring_view xml) {
  XMLNodePtr node = CreateNode(L"unread");
  ThrowIfFailed(ParseXML(*node, xml));
  return node;
}

// The XML on one line.
inline std::wstring Flat(const XMLNodePtr& node) {
  std::wstring xml = SaveXML(*node);
  std::erase_if(xml, [](wchar_t c) { return c == L'\r' || c == L'\n' || c == L'\t'; });
  return xml;
}

inline std::wstring Repeat(std::wstring_view text, size_t times) {
  std::wstring repeated;
  while (times-- > 0) repeated += text;
  return repeated;
}

// An out argument that shows whether a call wrote it.
class TextOut {
 public:
  operator BSTR*() {
    Free();
    return &text_;
  }
  ~TextOut() { Free(); }

  std::wstring Text() const {
    return text_ == untouched_ ? L"(untouched)" : text_ ? text_ : L"(null)";
  }

 private:
  void Free() {
    if (text_ != untouched_) SysFreeString(std::exchange(text_, untouched_));
  }

  wchar_t untouched_[1] = {};
  BSTR text_ = untouched_;
};

}  // namespace zd::test
