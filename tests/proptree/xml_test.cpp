/*
 * Checks the XML writer's layout and escaping, and the reader's tolerance of broken input. Reader
 * tests mostly parse a text with Tree and show the result with Flat, so a case is a pair of input
 * and expected tree. The last ones cover how much text is consumed, refused input and texts cut
 * off at every length.
 */
#include "tests/proptree/trees.h"
#include "tests/support/guarded_buffer.h"

namespace zd::test {
namespace {

TEST(XMLWriter, LaysOutQuotesAndEscapes) {
  const XMLNodePtr root = CreateNode(L"Root");
  root->Set(L"x", L"a<b&c");
  root->Set(L"video::one", L"it's");
  // A value holding both kinds of quote cannot be written as it is: the double quote becomes an
  // apostrophe.
  root->Set(L"video::both", L"'\"");
  root->AppendText(L"t>");
  root->AddChildAtPath(L"stat::deep", L"a<b&'c'")->Set(L"e", L"");
  EXPECT_EQ(SaveXML(*root),
            L"<Root x='a<b&c'>\r\n"
            L"\t<video one=\"it's\" both=\"''\"/>\r\n"
            L"\tt&gt;\r\n"
            L"\t<stat>\r\n"
            L"\t\t<deep e=''>a&lt;b&amp;'c'</deep>\r\n"
            L"\t</stat>\r\n"
            L"</Root>");
}

TEST(XMLWriter, StopsIndentingAtSixtyFourTabs) {
  // The z element has 70 open elements around it. Searching from the line break makes the count of
  // 64 tabs exact.
  const std::wstring xml = SaveXML(*Tree(Repeat(L"<a>", 70) + L"<z/>"));
  EXPECT_NE(xml.find(L"\n" + Repeat(L"\t", 64) + L"<z/>"), xml.npos);
}

TEST(XMLWriter, LetsRichTextFlowWithinALine) {
  const XMLNodePtr root = Tree(L"<caption><p a='1'><b>x</b>y<br/>z</p><div a='1'/>w</caption>");
  // Set after parsing, because the reader drops attributes written on a br. With one, br starts a
  // line of its own, while the plain b stays on the line of p.
  root->Set(L"p::br::a", 1);
  EXPECT_EQ(SaveXML(*root, XMLLayout::RichText),
            L"<caption>\r\n"
            L"\t<p a='1'>\t<b>x</b>y\r\n"
            L"\t\t<br a='1'/>z</p>\r\n"
            L"\t<div a='1'/>\r\n"
            L"\tw\r\n"
            L"</caption>");
}

TEST(XMLReader, ForgivesBrokenMarkup) {
  // Element names are lowered, attribute names are not. A repeated attribute keeps its first place
  // and takes the last value. A closing tag that does not match the open element is skipped, so c
  // lands inside b.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"x<?xml v='>'?><!-- <n/> --></z><P A='1'><V N=x /></P><q/>", L"<p A='1'><v N='x'/></p>"},
      {L"<a x='1>2' y='&amp;' bare v::w=1 x=3/>", L"<a x='3' y='&amp;' v::w='1'/>"},
      {L"<a><b></a><c/>", L"<a><b><c/></b></a>"},
      {L"<a>x<br k='1'>t</BR></a>", L"<a>x<br/>t<br/></a>"},
      {L"<a>lost<>kept</a>", L"<a>kept</a>"},
      {L"<a x='open><b/>", L"<a x='open><b'/>"},
      {L"<a b='c'-->t", L"<a b='c'>t</a>"},
      {L"<![CDATA[x]]><a/>", L"<unread>x</unread>"},
  };
  for (const auto& [text, tree] : cases) EXPECT_EQ(Flat(Tree(text)), tree);
}

TEST(XMLReader, DecodesCharacterData) {
  // A leading zero makes a character number octal, so 010 is 8, a backspace. An unknown entity
  // loses its ampersand. Leading line breaks and tabs vanish, later ones become one space each.
  const std::pair<std::wstring, std::optional<std::wstring>> cases[] = {
      {L"&lt;&gt;&amp;&apos;&quot;&copy;&reg;&lx;", L"<>&'\"\u00A9\u00AE<"},
      {L"x &foo; y", L"x foo; y"},
      {L"&#65;&#x42;&#010;&#0;!", L"AB\b!"},
      {L"  ", std::nullopt},
      {L"&nbsp;", L" "},
      {L"\r\n\t one\r\n\ttwo \uFEFF", L" one   two "},
      {L"\uFF21\uFF76", L"\uFF21\uFF76"},
      {L"p<![CDATA[x<'&amp;]]>q", L"px<'&q"},
      {L"x<!--c-->y", L"x<!--c-->y"},
      {L"<![CDATA[x", std::nullopt},
      {L"&am", L"&"},
      {L"&#65", L"A"},
  };
  for (const auto& [text, decoded] : cases) {
    // The a element stays open, so the text runs to the very end of the input.
    EXPECT_EQ(Tree(L"<a>" + text)->GetTextAt(0), decoded) << text;
  }
}

TEST(XMLReader, ReadsContentOrOneElementAndTellsHowFar) {
  const XMLNodePtr node = Tree(L"<n old='1'><old/></n>");
  size_t consumed = 0;
  EXPECT_OK(ParseXML(*node, L"x<a/></n><b/>", XMLScope::Content, &consumed));
  EXPECT_EQ(Flat(node), L"<n>x<a/><b/></n>");
  // 1 + 4 + 4 + 4 characters: the stray closing tag is skipped, not taken as the end.
  EXPECT_EQ(consumed, 13u);
  EXPECT_OK(ParseXML(*node, L"<a></a><b/>", XMLScope::Element, &consumed));
  EXPECT_EQ(consumed, 7u);
}

TEST(XMLReader, RefusedTextLeavesTheNodeAlone) {
  const XMLNodePtr node = Tree(L"<n a='1'><b/></n>");
  for (const std::wstring& text : {std::wstring(), std::wstring(L"a=1 <"), std::wstring(L"<> <a/>"),
                                   Repeat(L"<a>", 100'000)}) {
    EXPECT_HR(ParseXML(*node, text), E_INVALIDARG);
    EXPECT_EQ(Flat(node), L"<n a='1'><b/></n>");
  }
}

TEST(XMLReader, NeverReadsPastACutText) {
  const std::wstring_view document =
      L"<?x a='b'?><!--c--><a k=\"v\">&lt;&amp;&#x41;&#65;<![CDATA[&quot;]]>< b c = d/></a>";
  for (size_t length = 1; length <= document.size(); ++length) {
    // Holds exactly the cut text, so reading one character more leaves the buffer.
    const GuardedBuffer buffer(length * sizeof(wchar_t));
    auto* text = reinterpret_cast<wchar_t*>(buffer.Data());
    document.copy(text, length);
    EXPECT_OK(ParseXML(*CreateNode(L"n"), {text, length}, XMLScope::Content));
  }
}

}  // namespace
}  // namespace zd::test
