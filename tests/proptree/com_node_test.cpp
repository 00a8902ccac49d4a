/*
 * Drives the property tree through its COM interfaces and checks result codes as closely as
 * values, since S_FALSE and the error codes carry meaning here. Trees are parsed from short XML,
 * asked for an interface with As, changed through it and then printed flat for comparison. The
 * later tests cover the descriptions kept under attributes_info: how they are listed, inherited
 * from parents or named entries, and turned into option lists. Two helpers read descriptions
 * through the interface, one for a single property and one for the whole list of names.
 */
#include "interfaces/node.h"
#include "interfaces/results.h"
#include "proptree/option_list.h"
#include "tests/proptree/trees.h"

namespace zd::test {
namespace {

TEST(NodeInterface, ReadsAndWritesAttributes) {
  const XMLNodePtr tree = Tree(L"<n><attributes_info><d default='7'/></attributes_info></n>");
  const auto node = tree.As<IMAttributes>();
  TextOut name, text;
  EXPECT_HR(node->GetAttributeCount(nullptr), S_FALSE);
  EXPECT_OK(node->SetAttributeBool(L"flag"_b, -1));
  EXPECT_OK(node->SetAttributeDouble(L"v::rate"_b, 29.97));
  EXPECT_HR(node->SetAttributeInt(nullptr, 1), E_INVALIDARG);
  // Attributes that were set answer S_FALSE here, while a blank text answers S_OK. Both pass
  // SUCCEEDED, so a caller that compares with S_OK would misread the first; the value 32 read
  // below shows that it was stored.
  EXPECT_HR(node->SetAttributesText(L"a='0x20'"_b, MergeMode::Overwrite), S_FALSE);
  EXPECT_OK(node->SetAttributesText(L"  "_b, MergeMode::Overwrite));

  EXPECT_OK(node->GetAttributeAt(0, name, text));
  EXPECT_EQ(name.Text() + L"=" + text.Text(), L"flag=true");
  EXPECT_HR(node->GetAttributeAt(-1, name, text), kErrorInvalidIndex);
  // Three attributes were set, but v::rate went to the child v, so this node has only indexes 0
  // and 1.
  EXPECT_HR(node->GetAttributeAt(2, name, text), kErrorInvalidIndex);

  // The starting 5 shows that a failed read still writes 0 to its output. The described default of
  // d is not used by GetAttributeInt, only by GetAttributeOrInfo, which marks it with S_FALSE and
  // a found flag of FALSE.
  int32_t number = 5;
  EXPECT_OK(node->GetAttributeInt(L"a"_b, &number));
  EXPECT_EQ(number, 32);
  EXPECT_HR(node->GetAttributeInt(L"d"_b, &number), kErrorNotFound);
  EXPECT_EQ(number, 0);
  EXPECT_OK(node->GetAttribute(L"V::Rate"_b, text));
  EXPECT_EQ(text.Text(), L"29.97");

  BOOL found = TRUE;
  EXPECT_HR(node->GetAttributeOrInfo(L"d"_b, &found, text), S_FALSE);
  EXPECT_FALSE(found);
  EXPECT_EQ(text.Text(), L"7");
  EXPECT_OK(node->RemoveAttribute(L"v::rate"_b));
  EXPECT_HR(node->RemoveAttribute(L"v::rate"_b), kErrorNotFound);
}

TEST(NodeInterface, CopiesAttributeSets) {
  const XMLNodePtr tree = Tree(L"<n a='1'><v/></n>");
  const auto node = tree.As<IMAttributes>();
  ComPtr<IMAttributes> copy;
  EXPECT_HR(node->GetAttributes(nullptr), E_POINTER);
  // The source tree is a temporary, so the copied set has to outlive it.
  ASSERT_OK(Tree(L"<s a='2' v::b='3' w::c='4'/>").As<IMAttributes>()->GetAttributes(copy.Put()));

  // The attribute of v arrives because n already has a child v. There is no child w, and w::c does
  // not create one.
  EXPECT_OK(node->SetAttributes(copy.Get(), MergeMode::KeepExisting));
  EXPECT_EQ(Flat(tree), L"<n a='1'><v b='3'/></n>");
  EXPECT_OK(node->SetAttributes(copy.Get(), MergeMode::Overwrite));
  // A node serves as its own source here. Clearing before reading would lose the attributes, yet
  // they must all remain.
  EXPECT_OK(node->SetAttributes(node.Get(), MergeMode::ClearFirst));
  EXPECT_EQ(Flat(tree), L"<n a='2'><v b='3'/></n>");
}

TEST(NodeInterface, NavigatesAndReshapes) {
  const XMLNodePtr tree = Tree(L"<r>t<Attributes_Info/></r>");
  const auto root = tree.As<IMNode>();
  ComPtr<IMNode> item, list, clone, other;
  TextOut text;
  ASSERT_OK(root->AddChild(L"list::item"_b, nullptr, nullptr));
  // The path reuses the list made by the call before and adds a second item to it, so the root
  // still counts one child; its text and attributes_info are left out of that count.
  ASSERT_OK(root->AddChild(L"list::item"_b, L"second"_b, item.Put()));

  uint32_t count = 0;
  EXPECT_OK(root->GetChildCount(&count));
  EXPECT_EQ(count, 1u);
  // A negative index gives the first child, unlike GetAttributeAt, which refuses -1.
  ASSERT_OK(root->GetChildAt(-3, text, list.Put()));
  EXPECT_HR(root->GetChildAt(1, text, other.Put()), kErrorInvalidIndex);
  EXPECT_HR(root->GetChild(L"none"_b, FALSE, nullptr), kErrorNotFound);
  EXPECT_OK(item->GetPath(text, nullptr));
  EXPECT_EQ(text.Text(), L"list::item");
  EXPECT_OK(item->GetPath(text, list.Get()));
  EXPECT_EQ(text.Text(), L"item");
  EXPECT_OK(root->GetPath(text, nullptr));
  EXPECT_EQ(text.Text(), L"(null)");

  // The clone is taken before the list is changed and must keep both items to the end. It has no
  // parent, so GetParent and Remove answer S_FALSE.
  ASSERT_OK(list->Clone(clone.Put()));
  EXPECT_HR(clone->GetParent(other.Put()), S_FALSE);
  EXPECT_HR(clone->GetParent(nullptr), E_POINTER);
  EXPECT_HR(clone->Remove(), S_FALSE);
  EXPECT_OK(item->Remove());
  // With FALSE the node takes over content and attributes but keeps the name list; with TRUE it
  // also takes the name Other, under which RemoveChild then finds it.
  EXPECT_OK(list->LoadXML(L"<Other x='1'/>"_b, FALSE));
  EXPECT_EQ(Flat(tree), L"<r>t<attributes_info/><list x='1'/></r>");
  EXPECT_OK(list->LoadXML(L"<Other/>"_b, TRUE));
  EXPECT_OK(root->RemoveChild(L"other"_b));
  EXPECT_HR(root->RemoveChild(L"other"_b), S_FALSE);

  EXPECT_OK(clone->SaveXML(text));
  EXPECT_EQ(text.Text(), L"<list>\r\n\t<item/>\r\n\t<item>second</item>\r\n</list>");
}

TEST(NodeInterface, KeepsItsSlotOrder) {
  const auto node = CreateNode(L"n").As<IMNode>();
  // An object's first word points to its table of methods, whose first three slots belong to
  // IUnknown. Calling by number catches a method that was inserted or moved, which would break
  // callers built against the old order. The cast relies on the object being passed like a plain
  // first argument, as on 64-bit Windows.
  void* const* slots = *reinterpret_cast<void* const**>(node.Get());
  const auto call = [&](size_t slot, BSTR* out) {
    return reinterpret_cast<HRESULT (*)(IMNode*, BSTR*)>(slots[slot])(node.Get(), out);
  };
  TextOut text;
  for (const auto& [slot, answer] : {std::pair{17, L""}, {24, L"n"}, {38, L"<n/>"}}) {
    EXPECT_OK(call(slot, text));
    EXPECT_EQ(text.Text(), answer);
  }
  EXPECT_HR(call(40, nullptr), E_NOTIMPL);
}

std::wstring Info(const XMLNodePtr& node, BSTR name, InfoKind kind) {
  TextOut text;
  // The result code is dropped, so the text alone has to tell the outcomes apart: an unknown
  // attribute leaves the output untouched, while a known one without values reads as null.
  node.As<IMAttributes>()->GetAttributeInfo(name, kind, text);
  return text.Text();
}

// The names of the described attributes, and the result that ended the list.
std::pair<std::wstring, HRESULT> Described(const XMLNodePtr& node) {
  std::wstring names;
  TextOut name;
  // The loop has no limit of its own and ends only when GetInfoAt fails, which the cycle test
  // below depends on. Names are joined without a separator, so the trees use single letters.
  for (int32_t i = 0;; ++i) {
    const HRESULT result = node.As<IMAttributes>()->GetInfoAt(i, name);
    if (FAILED(result)) return {names, result};
    names += name.Text();
  }
}

TEST(Descriptions, AnswerItemsAndFollowSelectFrom) {
  const XMLNodePtr node = Tree(
      L"<n line='sdi'><attributes_info>"
      L"<line min='1' max='2' dynamic='y'>Help<sdi id='4'>SDI</sdi><hdmi/></line>"
      L"<copy select_from='line'/><broken select_from='none'/><v><f values='a b'/></v>"
      L"</attributes_info></n>");
  EXPECT_EQ(Info(node, L"line"_b, InfoKind::Description) + Info(node, L"line"_b, InfoKind::Min) +
                Info(node, L"line"_b, InfoKind::Max) + Info(node, L"line"_b, InfoKind::Dynamic),
            L"Help12y");
  // The entry copy has no options of its own and borrows those of line, whose child names are
  // joined with a bar after each one.
  EXPECT_EQ(Info(node, L"copy"_b, InfoKind::Values), L"sdi|hdmi|");
  EXPECT_EQ(Info(node, L"v::f"_b, InfoKind::Values), L"a b");
  EXPECT_EQ(Info(node, L"broken"_b, InfoKind::Values), L"(null)");
  EXPECT_EQ(Info(node, L"none"_b, InfoKind::Values), L"(untouched)");

  // The node's line attribute is sdi, which picks that option. For copy the node has no value to
  // look up, so the entry itself comes back, whereas the broken reference gives nothing.
  EXPECT_EQ(SelectFrom(*node, L"line"), node->GetNode(L"attributes_info::line::sdi"));
  EXPECT_EQ(SelectFrom(*node, L"copy"), node->GetNode(L"attributes_info::copy"));
  EXPECT_FALSE(SelectFrom(*node, L"broken", L"sdi"));
  TextOut text;
  EXPECT_OK(node.As<IMAttributes>()->SelectFrom(L"copy"_b, L"sdi"_b, L"id"_b, text));
  EXPECT_EQ(text.Text(), L"4");
}

TEST(Descriptions, IncludeTheParentsUnlessInheritIsFalse) {
  const XMLNodePtr root = Tree(
      L"<r><attributes_info><a type='t'/><b/></attributes_info>"
      L"<c a='1' z='2'><attributes_info><x/></attributes_info></c></r>");
  const XMLNodePtr child = root->GetNode(L"c");
  // This gives z, which nobody describes, an entry in the child. The attribute a gets none because
  // the parent describes it, so a disappears once inherit is false while z stays.
  CompleteAttributesInfo(*child);
  int32_t count = 0;
  EXPECT_OK(child.As<IMAttributes>()->GetInfoCount(&count));
  EXPECT_EQ(count, 4);
  EXPECT_EQ(Described(child), std::pair(std::wstring(L"abxz"), kErrorNotFound));
  EXPECT_EQ(Info(child, L"a"_b, InfoKind::Type), L"t");

  child->Set(L"attributes_info::inherit", false);
  EXPECT_EQ(Described(child).first, L"xz");
  EXPECT_EQ(Info(child, L"a"_b, InfoKind::Type), L"(untouched)");
}

TEST(Descriptions, FollowTheRootsChainAndStopAtACycle) {
  const XMLNodePtr root = Tree(L"<r><audio/><audio.2/></r>");
  // The descriptions hang on the root as an attached object, not as a child. There audio and base
  // inherit from each other, so a walk that did not notice the cycle would never end; instead a
  // and b are listed once. The node audio.2 finds the entry named audio.
  root->AttachObject(kAttributesInfo,
                     Tree(L"<d><audio inherit='base'><a/></audio>"
                          L"<base inherit='audio' k='v'><b type='t'/></base></d>"));
  const XMLNodePtr second = root->GetNode(L"audio.2");
  EXPECT_EQ(Described(second), std::pair(std::wstring(L"ab"), kErrorInvalidIndex));
  EXPECT_EQ(Info(second, L"b"_b, InfoKind::Type), L"t");

  TextOut text;
  const auto first = root->GetNode(L"audio").As<IMNode>();
  EXPECT_OK(first->GetInheritedAttribute(L"k"_b, text));
  EXPECT_EQ(text.Text(), L"v");
  EXPECT_HR(first->GetInheritedAttribute(L"none"_b, text), S_FALSE);
}

TEST(OptionList, ReplacesTheEntryWithOptionsOrValues) {
  const XMLNodePtr node = CreateNode(L"n");
  constexpr std::wstring_view kValues[] = {L"A", L"B"};
  EXPECT_EQ(Flat(DescribeOptionValues(*node, L"p", kValues, OptionSet::Open)),
            L"<p values='A|B' type='option'/>");

  // Describing p again replaces its entry, so the values and the open type from above are gone.
  // The returned options are live nodes: the id set on the second one shows up in the tree.
  const OptionList list = DescribeOptionList(*node, L"p", {{L"X", L"x"}, {L"Y"}}, OptionSet::Fixed);
  list.options.at(1)->Set(L"id", 2);
  EXPECT_EQ(Flat(node->GetNode(kAttributesInfo)),
            L"<attributes_info><p type='option_fixed'><X>x</X><Y id='2'/></p></attributes_info>");
  EXPECT_FALSE(DescribeOptionList(*node, L"", {}, OptionSet::Open).entry);
}

TEST(OptionList, SplitsAtBarsOrElseAtBlanksAndCommas) {
  // A bar anywhere makes bars the only separators, so "a b" stays whole. Empty parts in the middle
  // or at the end are dropped, but one before a leading bar is kept. Without bars, blanks, commas
  // and semicolons separate.
  const std::pair<const wchar_t*, std::vector<std::wstring>> cases[] = {
      {L"a b|c||d|", {L"a b", L"c", L"d"}},
      {L"640 720, 1280;1920", {L"640", L"720", L"1280", L"1920"}},
      {L"|a", {L"", L"a"}},
      {L"", {}},
  };
  const XMLNodePtr node = CreateNode(L"n");
  for (const auto& [values, options] : cases) {
    DescribeTyped(*node, L"p", L"text", L"Help")->Set(kInfoValues, values);
    EXPECT_EQ(OptionsOf(*node, L"p"), options);
  }
}

}  // namespace
}  // namespace zd::test
