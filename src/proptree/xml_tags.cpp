/*
 * Cuts tags off the front of the caller's view and turns raw character data into readable text.
 * ParseTag finds the next "<" outside comments and declarations, reads the name, and then either
 * leaves a CDATA section to TakeCData or cuts at the first ">" outside quotes. A tag's "before"
 * and "body" are views into the caller's text, which must outlive them. DecodeText works on such a
 * piece afterwards and copies it.
 */
#include "proptree/xml_tags.h"

#include "foundation/text.h"
#include "proptree/markup.h"
#include "proptree/text_match.h"

#include <algorithm>

namespace zd {
namespace {

constexpr size_t kNone = std::wstring_view::npos;
constexpr std::wstring_view kCommentStart = L"<!--";
constexpr std::wstring_view kCDataStart = L"![";
constexpr std::wstring_view kCDataEnd = L"]]>";

// Only the prefix is compared; the length is what the whole entity would have.
struct Entity {
  std::wstring_view prefix;
  size_t length;
  wchar_t character;
};

constexpr Entity kEntities[] = {
    {L"&l", 4, L'<'},  {L"&g", 4, L'>'},       {L"&am", 5, L'&'},      {L"&ap", 6, L'\''},
    {L"&nb", 6, L' '}, {L"&co", 6, L'\u00A9'}, {L"&re", 5, L'\u00AE'}, {L"&qu", 6, L'"'},
};

// The count is clamped, so callers can skip a closing mark that a truncated text does not have.
void Skip(std::wstring_view& text, size_t count) {
  text.remove_prefix(std::min(count, text.size()));
}

bool IsNameCharacter(wchar_t c) {
  return !IsMarkupSpace(c) && std::wstring_view(L";,<>/\\=").find(c) == kNone;
}

size_t FindTagStart(std::wstring_view text) {
  size_t at = 0;
  while ((at = text.find(L'<', at)) != kNone) {
    if (text.substr(at).starts_with(L"<?")) {
      at = FindCharOutsideQuotes(text, L'>', at);
    } else if (text.substr(at).starts_with(kCommentStart)) {
      // Continues from the comment's end: in "<!-- a --><b>" the mark is found at 7 and the next
      // "<" at 10. An unclosed comment gives kNone, from where the next search also fails, so no
      // tag is reported.
      at = text.find(L"-->", at + kCommentStart.size());
    } else {
      break;
    }
  }
  return at;
}

// The text starts at the section's marker, such as "![CDATA[".
std::wstring_view TakeCData(std::wstring_view& text, std::wstring_view marker) {
  // The search starts behind the first bracket. In "![CDATA[" it finds the second one at 7, and 8
  // characters go.
  const size_t bracket = marker.find(L'[', kCDataStart.size());
  Skip(text, bracket == kNone ? kCDataStart.size() : bracket + 1);

  // Without a closing mark the last three characters count as one: "abcdef" gives the body "abc".
  const size_t unclosedLength = text.size() - std::min(text.size(), kCDataEnd.size());
  const std::wstring_view body = text.substr(0, std::min(text.find(kCDataEnd), unclosedLength));
  Skip(text, body.size() + kCDataEnd.size());
  return body;
}

// The text starts at an "&". Answers 0 when that stands for no character.
wchar_t TakeEntity(std::wstring_view& text) {
  if (text.starts_with(L"&#")) {
    const bool hexadecimal = text.starts_with(L"&#x");
    Skip(text, hexadecimal ? 3 : 2);
    const auto number = ParseInt64(text, hexadecimal ? Radix::Hexadecimal : Radix::Automatic);
    // The extra character is the semicolon: "&#65;" loses "&#" first and then "65;".
    Skip(text, number.length + 1);
    return static_cast<wchar_t>(number.value);
  }
  const auto* entity =
      std::ranges::find_if(kEntities, [&](auto& known) { return text.starts_with(known.prefix); });
  const bool known = entity != std::end(kEntities);
  // An unknown entity loses only its "&", so "&foo;" comes out as "foo;".
  Skip(text, known ? entity->length : 1);
  return known ? entity->character : 0;
}

}  // namespace

std::optional<Tag> ParseTag(std::wstring_view& text) {
  const size_t start = FindTagStart(text);
  if (start == kNone) return std::nullopt;
  Tag tag{.before = text.substr(0, start)};
  Skip(text, start + 1);

  // The last character of the text ends the tag when nothing else does, so it is never part of
  // the name.
  std::wstring_view head = text.substr(0, text.size() - 1);
  TakeWhile(head, IsMarkupSpace);
  const bool closing = head.starts_with(L'/');
  Skip(head, closing);
  TakeWhile(head, IsMarkupSpace);
  // The offset of the name within the text, past blanks and a slash. Both the CDATA branch and the
  // attribute text are cut by it.
  const auto nameStart = static_cast<size_t>(head.data() - text.data());
  const std::wstring_view name = TakeWhile(head, IsNameCharacter);

  if (name.starts_with(kCDataStart)) {
    Skip(text, nameStart);
    tag.kind = Tag::Kind::CData;
    tag.body = TakeCData(text, name);
    return tag;
  }

  const std::wstring_view inside =
      text.substr(0, std::min(FindCharOutsideQuotes(text, L'>'), text.size() - 1));
  Skip(text, inside.size() + 1);
  if (name.empty()) return tag;

  tag.name = LowerCase(name);
  // Tested before the closing slash, so "</br>" counts as an empty element as well. These two keep
  // no attribute text.
  if (tag.name == L"br" || tag.name == L"tab") {
    tag.kind = Tag::Kind::Empty;
  } else if (closing) {
    tag.kind = Tag::Kind::Closing;
  } else {
    tag.body = Trim(inside.substr(nameStart + name.size()), IsMarkupSpace);
    tag.kind = tag.body.ends_with(L'/') ? Tag::Kind::Empty : Tag::Kind::Opening;
    // The slash is not part of the attributes: "a='1' /" becomes "a='1'".
    if (tag.kind == Tag::Kind::Empty) {
      tag.body = Trim(tag.body.substr(0, tag.body.size() - 1), IsMarkupSpace);
    }
  }
  return tag;
}

std::wstring DecodeText(std::wstring_view text) {
  std::wstring decoded;
  decoded.reserve(text.size());
  bool keepBlanks = false;
  while (!text.empty()) {
    if (const wchar_t c = text.front(); c != L'&') {
      decoded.push_back(c == L'\r' || c == L'\n' || c == L'\t' ? L' ' : c);
      text.remove_prefix(1);
    } else {
      keepBlanks |= text.starts_with(L"&nb");
      if (const wchar_t resolved = TakeEntity(text)) decoded.push_back(resolved);
    }
  }
  if (!keepBlanks && decoded.find_first_not_of(L' ') == kNone) decoded.clear();
  return decoded;
}

}  // namespace zd
