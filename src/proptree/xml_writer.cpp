/*
 * Writes a node and its descendants into one string by recursion between WriteElement and
 * WriteChildren. Where lines break depends on the flow of each child: FlowOf calls everything a
 * block in the plain layout and asks ClassifyElement in the rich one. In the plain layout an "a"
 * holding an empty "b" gives "<a>", then a tab and "<b/>" on the next line, then "</a>" on a
 * third.
 */
#include "proptree/xml_writer.h"

#include "proptree/attribute_text.h"

#include <algorithm>

namespace zd {
namespace {

constexpr size_t kMaxIndentation = 64;
constexpr std::wstring_view kLineBreak = L"\r\n";
constexpr std::wstring_view kInlineElements[] = {L"tab", L"i", L"b", L"u", L"p", L"font", L"span"};

enum class Flow { Block, Break, Inline };

Flow ClassifyElement(const XMLNodeImpl& node) {
  const auto named = [&](std::wstring_view name) { return node.NameMatches(name); };
  const bool bare = node.GetAttributeCount() == 0 && !node.HasNamedChild();
  // An element with neither attributes nor named children flows inline whatever its name, because
  // this test comes first.
  if (bare || std::ranges::any_of(kInlineElements, named)) return Flow::Inline;
  return named(L"br") ? Flow::Break : Flow::Block;
}

class Writer {
 public:
  Writer(std::wstring& out, XMLLayout layout) : out_(out), layout_(layout) {}

  void WriteElement(const XMLNodeImpl& node, size_t depth) {
    const std::wstring name = node.GetName();
    const std::vector<XMLNodePtr> children = node.Children();

    Indent(depth);
    out_.append(L"<").append(name).append(GetAttributesXML(node));
    out_.append(children.empty() ? L"/>" : L">");
    if (children.empty()) return;

    if (std::ranges::all_of(children, [](auto& child) { return child->IsText(); })) {
      WriteEscaped(children.front()->GetText());
    } else {
      WriteChildren(children, FlowOf(node) == Flow::Block, depth);
    }
    out_.append(L"</").append(name).append(L">");
  }

 private:
  void WriteChildren(const std::vector<XMLNodePtr>& children, bool inBlock, size_t depth) {
    // A block's first child starts a new line. Inside an inline element the first break waits for
    // a child that is not inline.
    bool lineEnded = inBlock;
    for (const XMLNodePtr& child : children) {
      const Flow flow = FlowOf(*child);
      const bool newLine = lineEnded || flow != Flow::Inline;
      // Whatever follows a block starts a new line, even when it is inline itself.
      lineEnded = flow == Flow::Block;

      if (newLine) out_.append(kLineBreak);
      if (child->IsText()) {
        Indent(inBlock ? depth + 1 : 0);
        WriteEscaped(child->GetText());
      } else {
        WriteElement(*child, newLine ? depth + 1 : depth);
      }
    }
    // Only a block has its closing tag on a line of its own. Elsewhere the tag follows the last
    // child directly, so no white space is added to flowing text.
    if (inBlock) {
      out_.append(kLineBreak);
      Indent(depth);
    }
  }

  // Quotes pass unchanged, since this text stands between tags. Attribute text comes from
  // GetAttributesXML instead.
  void WriteEscaped(std::wstring_view text) {
    for (const wchar_t c : text) {
      switch (c) {
        case L'&': out_.append(L"&amp;"); break;
        case L'<': out_.append(L"&lt;"); break;
        case L'>': out_.append(L"&gt;"); break;
        default: out_.push_back(c);
      }
    }
  }

  // Lines deeper than 64 levels stay at 64 tabs, which bounds what indentation adds to each line.
  void Indent(size_t depth) { out_.append(std::min(depth, kMaxIndentation), L'\t'); }

  Flow FlowOf(const XMLNodeImpl& node) const {
    return layout_ == XMLLayout::RichText ? ClassifyElement(node) : Flow::Block;
  }

  std::wstring& out_;
  const XMLLayout layout_;
};

}  // namespace

std::wstring SaveXML(const XMLNodeImpl& node, XMLLayout layout) {
  std::wstring out;
  if (!node.IsText()) Writer(out, layout).WriteElement(node, 0);
  return out;
}

}  // namespace zd
