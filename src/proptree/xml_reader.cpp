/*
 * Builds a tree from XML by recursion between ReadContent, which loops over tags, and ReadElement,
 * which fills one node and descends. They share one view of the text as their cursor: ParseTag
 * moves it forward, and what is left at the end gives the consumed length. ParseXML reads into a
 * detached node and moves the content over only on success, so a failure deep in the recursion
 * costs the target nothing.
 */
#include "proptree/xml_reader.h"

#include "platform/com/out.h"
#include "proptree/attribute_text.h"
#include "proptree/markup.h"
#include "proptree/xml_tags.h"

namespace zd {
namespace {

// What surrounds a text without belonging to it. Blanks do belong to it.
bool IsPadding(wchar_t c) {
  return std::wstring_view(L"\r\n\t\xFDEF\xFEFF\xFFFE\xFFFF").find(c) != std::wstring_view::npos;
}

void AppendCharacterData(XMLNodeImpl& node, std::wstring_view text) {
  // Trimming comes before decoding, so a line break written as a numeric entity is not taken for
  // padding.
  node.AppendText(DecodeText(Trim(text, IsPadding)));
}

// Reads up to the closing tag of the name, or to the end. False when elements nest too deeply.
bool ReadContent(XMLNodeImpl& node, std::wstring_view& text, std::wstring_view name, size_t depth);

bool ReadElement(XMLNodeImpl& node, const Tag& tag, std::wstring_view& text, size_t depth) {
  if (depth > kMaxTreeDepth) return false;
  SetAttributesText(node, tag.body, {.paths = false});
  return tag.kind == Tag::Kind::Empty || ReadContent(node, text, tag.name, depth);
}

bool ReadContent(XMLNodeImpl& node, std::wstring_view& text, std::wstring_view name, size_t depth) {
  while (const std::optional<Tag> tag = ParseTag(text)) {
    if (tag->kind == Tag::Kind::Nameless) continue;
    AppendCharacterData(node, tag->before);

    if (tag->kind == Tag::Kind::Closing) {
      // A closing tag with another name is passed over. Content scope gives an empty name, which
      // no closing tag has, so it reads to the end.
      if (tag->name == name) return true;
    } else if (tag->kind == Tag::Kind::CData) {
      node.AppendText(DecodeText(tag->body));
    } else if (!ReadElement(*node.CreateChild(tag->name), *tag, text, depth + 1)) {
      return false;
    }
  }
  AppendCharacterData(node, std::exchange(text, {}));
  return true;
}

bool ReadFirstElement(XMLNodeImpl& node, std::wstring_view& text, size_t depth) {
  std::optional<Tag> tag = ParseTag(text);
  while (tag && tag->kind == Tag::Kind::Closing) tag = ParseTag(text);
  if (!tag || tag->kind == Tag::Kind::Nameless) return false;

  if (tag->kind == Tag::Kind::CData) {
    node.AppendText(DecodeText(tag->body));
    return true;
  }
  node.SetName(tag->name);
  return ReadElement(node, *tag, text, depth);
}

}  // namespace

HRESULT ParseXML(XMLNodeImpl& node, std::wstring_view text, XMLScope scope, size_t* consumed) {
  const XMLNodePtr parsed = CreateNode(node.GetName());
  std::wstring_view rest = text;
  // Depth counts from the target's own place in its tree, so the limit holds for the tree after
  // the move.
  const bool accepted = scope == XMLScope::Element ? ReadFirstElement(*parsed, rest, node.Depth())
                                                   : ReadContent(*parsed, rest, {}, node.Depth());
  RETURN_HR_IF(E_INVALIDARG, !accepted);

  // Only ReadFirstElement can rename the detached node. In Content scope, or when a CDATA section
  // comes first, this sets the name the node already had.
  node.SetName(parsed->GetName());
  node.TakeContent(*parsed);
  SetOptional(consumed, text.size() - rest.size());
  return S_OK;
}

}  // namespace zd
