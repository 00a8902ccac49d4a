// Cutting XML text into tags and character data. Any text is accepted.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zd {

struct Tag {
  enum class Kind { Nameless, Closing, Empty, Opening, CData };

  Kind kind = Kind::Nameless;
  std::wstring_view before;  // The character data in front, with any comments and declarations.
  std::wstring name;         // In lower case.
  std::wstring_view body;    // The attribute text, or the text of a CDATA section.
};

// Takes everything up to the end of the next tag off the text. Without one the text stays whole.
std::optional<Tag> ParseTag(std::wstring_view& text);

// Resolves entities and turns line breaks and tabs into blanks. Empty when only blanks remain and
// none of them was "&nbsp;".
std::wstring DecodeText(std::wstring_view text);

}  // namespace zd
