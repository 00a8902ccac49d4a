/*
 * Exercises the property tree directly, from single attribute values and path splitting up to
 * nodes, copying and selection. Most checks parse a small tree, change it and compare its flat
 * printed form, so order, spelling and leftovers count as much as values. Nodes are shared
 * pointers into a common tree: a held child follows changes to its parent and becomes a root of
 * its own when the parent drops it. Several results depend on the order of the calls, because
 * lookups by name or index reflect the changes made just before.
 */
#include "proptree/attribute_text.h"
#include "proptree/copy.h"
#include "proptree/path.h"
#include "proptree/selection.h"
#include "tests/proptree/trees.h"

#include <cmath>
#include <thread>

namespace zd::test {
namespace {

TEST(Attribute, ShowsEachTypeInItsOwnForm) {
  // Signed numbers print in decimal and unsigned ones in hexadecimal, padded to 8 or 16 digits by
  // their type. A colour holds red in its lowest byte and alpha in its highest: 0x80030201 prints
  // as 010203 with alpha 128. The time has a zero date, so only its clock part appears.
  const std::pair<AttributeValue, std::wstring> cases[] = {
      {L"text", L"text"},
      {true, L"true"},
      {-255, L"-255"},
      {255u, L"0x000000FF"},
      {int64_t{-5'000'000'000}, L"-5000000000"},
      {uint64_t{1} << 32, L"0x0000000100000000"},
      {ValueUnit{2.5, Unit::Pixels}, L"3px"},
      {3.0, L"3.0"},
      {1e-7, L"0.0"},
      {IID_IMNode, L"{4F366002-473F-4AD5-A5C2-428FE0C8E03E}"},
      {FourCCValue{kV210}, L"v210"},
      {ColourValue{0x80030201}, L"#010203(128)"},
      {SYSTEMTIME{0, 0, 0, 0, 13, 5, 9, 7}, L"13:05:09.007"},
  };
  XMLAttribute attribute(0);
  for (const auto& [value, text] : cases) {
    attribute.Assign(value);
    EXPECT_EQ(attribute.Text(), text);
  }
}

TEST(Attribute, ReadsAsAnyTypeAndKeepsItsText) {
  const struct {
    std::wstring text;
    int32_t integer;
    double number;
    bool flag;
  } cases[] = {
      {L"", 0, 0, false},
      {L"010", 8, 10, true},
      {L"TRUE", 1, 1, true},
      {L"yes", 0, 0, true},
      {L" -5abc", -5, -5, false},
      {L"50%", 50, 0.5, true},
      {L"4294967298", 2, 4294967298.0, true},
      {L"0x10", 16, 16, true},
      {L"inf", 0, HUGE_VAL, false},
      {L"1e400", 1, HUGE_VAL, true},
  };
  for (const auto& [text, integer, number, flag] : cases) {
    XMLAttribute attribute(text);
    EXPECT_EQ(attribute.As<int32_t>(), integer) << text;
    EXPECT_EQ(attribute.As<double>(), number) << text;
    EXPECT_EQ(attribute.As<bool>(), flag) << text;
    // The text is compared after the three readings, so converting must not rewrite what was
    // stored.
    EXPECT_EQ(attribute.Text(), text);
  }
  EXPECT_EQ(XMLAttribute(L"0xFFFFFFFFFFFFFFFE").As<uint64_t>(), UINT64_MAX - 1);
  EXPECT_EQ(XMLAttribute(L"argb32").As<FourCCValue>().code, kARGB32);
  // The number itself is kept, although its text would show 0.0.
  EXPECT_EQ(XMLAttribute(1e-7).As<double>(), 1e-7);
  EXPECT_EQ(XMLAttribute(255u).As<int64_t>(), 255);
}

TEST(Path, SplitsAtTheFirstPairOfColons) {
  using Parts = std::vector<std::wstring_view>;
  EXPECT_EQ(SplitNodePath(L""), Parts{L""});
  EXPECT_EQ(SplitNodePath(L"a:b::"), (Parts{L"a:b", L""}));
  // The first two colons end a part and the next two end an empty one. In ":::b" the split also
  // falls at the first pair, which leaves the third colon in the last part.
  EXPECT_EQ(SplitNodePath(L"a::::b"), (Parts{L"a", L"", L"b"}));
  EXPECT_EQ(SplitLastPart(L":::b").last, L":b");
}

TEST(Node, KeepsTheFirstSpellingAndPlaceOfAnAttribute) {
  const XMLNodePtr node = Tree(L"<n Aa='1' b[='2'/>");
  EXPECT_TRUE(node->Set(L"aA", 7));
  // Names match without regard to case, and [ and { count as equal too, since they differ by the
  // same bit as a and A. The attribute exists, so Keep leaves its value at 2 and false is
  // returned.
  EXPECT_FALSE(node->Set(L"B{", 8, IfPresent::Keep));
  // With two attributes, position 3 lies beyond the end and is refused; position 0 puts the new
  // one in front.
  EXPECT_FALSE(node->InsertAttribute(L"late", 3, 0));
  EXPECT_TRUE(node->InsertAttribute(L"first", 0, true));
  EXPECT_EQ(GetAttributesXML(*node), L" first='true' Aa='7' b[='2'");
  EXPECT_EQ(node->Find<int32_t>(L"aa"), 7);

  constexpr std::wstring_view kKeep[] = {L"aa", L"b["};
  // Unlike the lookups above, this list is matched by exact case: aa does not protect Aa, which is
  // removed.
  node->RemoveAttributesExcept(kKeep);
  EXPECT_EQ(GetAttributesXML(*node), L" b[='2'");
}

TEST(Node, SettingsFallBackToTheirDefaults) {
  constexpr Setting<int32_t> kBuffers{L"out::buffers", 3};
  constexpr TextSetting kMode{L"mode", L"auto"};
  const XMLNodePtr node = CreateNode(L"n");
  EXPECT_EQ(node->Get(kBuffers), 3);
  EXPECT_EQ(node->Get(kMode), L"auto");
  // Reading a default does not store it. Preset further down does, but only where a value is
  // missing, so mode stays sdi.
  EXPECT_EQ(Flat(node), L"<n/>");

  node->Set(kMode, L"sdi");
  node->Preset(kBuffers, kMode);
  EXPECT_EQ(Flat(node), L"<n mode='sdi'><out buffers='3'/></n>");
}

TEST(Node, RefusedPathsLeaveNothingBehind) {
  const XMLNodePtr node = CreateNode(L"n");
  const std::wstring deepest = Repeat(L"a::", kMaxTreeDepth);
  EXPECT_FALSE(node->Set(L"", 1));
  EXPECT_FALSE(node->Set(L"a::", 1));
  // This path is one level deeper than the tree allows. It must be refused before its upper nodes
  // are created, or they would remain in the tree.
  EXPECT_FALSE(node->Set(deepest + L"a::x", 1));
  EXPECT_FALSE(node->AddChildAtPath(deepest + L"a"));
  EXPECT_EQ(Flat(node), L"<n/>");

  EXPECT_TRUE(node->Set(deepest + L"x", 1));
  // Dropping the last two colons turns the prefix into the path of the deepest node allowed, where
  // adding a child or parsing nested XML has to fail.
  const XMLNodePtr leaf = node->GetNode(deepest.substr(0, deepest.size() - 2));
  EXPECT_FALSE(leaf->EnsureNode(L"b"));
  EXPECT_HR(ParseXML(*leaf, L"<a><b/></a>"), E_INVALIDARG);
}

TEST(Node, CountersWrapAndAreCreatedOnlyOnRequest) {
  const XMLNodePtr node = Tree(L"<n top='2147483647' wide='4294967296'/>");
  // Without permission to create, the answer is -1 and not even the node q appears. The next call
  // starts from 0, and 7 modulo 5 leaves 2.
  EXPECT_EQ(node->AddIntByPath(L"q::n", 1, {.create = false}), -1);
  EXPECT_EQ(node->GetChildCount(), 0u);
  EXPECT_EQ(node->AddIntByPath(L"q::n", 7, {.modulus = 5}), 2);
  EXPECT_EQ(node->AddIntByPath(L"top"), INT32_MIN);
  EXPECT_EQ(node->AddInt64ByPath(L"wide", -1), UINT32_MAX);
}

TEST(Node, FindsChildrenByNameAfterEveryChange) {
  const XMLNodePtr node = Tree(L"<n><a i='0'/>t<attributes_info/><a i='1'/></n>");
  // The new child goes in front, so the lookups by name have to notice it: the order is now -1, 0,
  // text, attributes_info, 1. Text and attributes_info are not visible, which makes visible index
  // 2 the last child, and GetChild(99) also ends at the last one.
  node->CreateChild(L"A", {}, 0)->Set(L"i", -1);
  EXPECT_EQ(node->Get(L"a::i", 9), -1);
  EXPECT_EQ(node->GetChildByName(L"a", 2)->Get(L"i", 9), 1);
  EXPECT_FALSE(node->GetChildByName(L"a", 3));
  EXPECT_EQ(node->GetVisibleChildAt(2), node->GetChild(99));
  EXPECT_FALSE(node->GetChildAt(5));

  EXPECT_TRUE(node->GetNode(L"a")->SetName(L"b"));
  EXPECT_EQ(node->Get(L"a::i", 9), 0);
  EXPECT_EQ(node->Get(L"b::i", 9), -1);

  const XMLNodePtr b = node->GetNode(L"b");
  // A node with this name is hidden, so the next a moves up to visible index 0 until the old name
  // returns.
  b->SetName(kAttributesInfo);
  EXPECT_EQ(node->GetVisibleChildAt(0), node->GetNode(L"a"));
  b->SetName(L"b");
  // Adding the parent below its own child would close a cycle and is refused. Adding a node that
  // already has a parent moves it, so the first a leaves n.
  EXPECT_FALSE(b->AddChild(node));
  EXPECT_TRUE(b->AddChild(node->GetNode(L"a")));
  EXPECT_EQ(node->VisibleChildren(), (std::vector{b, node->GetChild(99)}));
  EXPECT_EQ(Flat(node), L"<n><b i='-1'><a i='0'/></b>t<attributes_info/><a i='1'/></n>");
}

TEST(Node, JoinsTextsThatBecomeNeighbours) {
  const std::function<bool(XMLNodeImpl&)> removals[] = {
      [](XMLNodeImpl& node) { return node.RemoveNode(L"b"); },
      [](XMLNodeImpl& node) { return node.RemoveChildAt(1); },
  };
  for (const auto& remove : removals) {
    const XMLNodePtr node = Tree(L"<a>x<b/>y</a>");
    // This replaces only the first text, x. Removing b then makes w and y neighbours, and they
    // must merge into one text.
    node->SetText(L"w");
    EXPECT_FALSE(node->RemoveChildAt(3));
    EXPECT_TRUE(remove(*node));
    EXPECT_EQ(Flat(node), L"<a>wy</a>");
  }
}

TEST(Node, HeldChildBecomesARootWhenItsParentLetsGo) {
  // Four ways to drop the child: removing it, clearing the root, loading other XML over it and
  // releasing the whole tree. The caller still holds a, so a and its child b must survive, and
  // paths then start from a.
  const std::function<void(XMLNodePtr&)> ways[] = {
      [](XMLNodePtr& root) { root->RemoveNode(L"a"); },
      [](XMLNodePtr& root) { root->Clear(); },
      [](XMLNodePtr& root) { ParseXML(*root, L"<other/>"); },
      [](XMLNodePtr& root) { root.Reset(); },
  };
  for (const auto& letGo : ways) {
    XMLNodePtr root = Tree(L"<r><a><b/></a></r>");
    const XMLNodePtr a = root->GetNode(L"a");
    EXPECT_EQ(a->GetNode(L"b")->FindAncestor(L"R"), root);
    letGo(root);
    EXPECT_FALSE(a->GetParent());
    EXPECT_EQ(a->GetNode(L"b")->GetPath(), L"b");
  }
}

TEST(Node, ThreadsThatCreateOnePathShareItsNode) {
  constexpr int kThreads = 8;
  constexpr int kPaths = 500;
  const XMLNodePtr root = CreateNode(L"r");
  {
    // The inner block joins the threads before anything is checked. Two threads creating the same
    // path at once must end up with one node, and no addition may be lost: 500 children, each
    // counted 8 times.
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
      threads.emplace_back([&] {
        for (int i = 0; i < kPaths; ++i) root->AddIntByPath(L"n" + std::to_wstring(i) + L"::count");
      });
    }
  }
  ASSERT_EQ(root->GetChildCount(), size_t{kPaths});
  for (const XMLNodePtr& child : root->Children()) EXPECT_EQ(child->Get(L"count", 0), kThreads);
}

TEST(AttributeText, SetsWhatTheOptionsAdmit) {
  const struct {
    const wchar_t* text;
    AttributeTextOptions options;
    const wchar_t* tree;
  } cases[] = {
      {L"a=\"2\" b = 'x y'c=3 d z=", {}, L"<n a='2' b='x y' c='3'/>"},
      {L"d e=\"open ", {.bareNames = true}, L"<n a='1' d='' e='open '/>"},
      {L"a=2 v::w=7", {.mode = MergeMode::KeepExisting}, L"<n a='2'><v w='7'/></n>"},
      {L"a=2 v::w=7", {.mode = MergeMode::KeepExisting, .paths = false}, L"<n a='1' v::w='7'/>"},
      {L"=5 x::=6 b=&amp;", {.mode = MergeMode::ClearFirst}, L"<n b='&amp;'/>"},
  };
  for (const auto& [text, options, tree] : cases) {
    const XMLNodePtr node = Tree(L"<n a='1'/>");
    EXPECT_TRUE(SetAttributesText(*node, text, options));
    EXPECT_EQ(Flat(node), tree);
  }
}

TEST(Copy, MergesAttributesByModeAndFilter) {
  constexpr std::wstring_view kA[] = {L"a"}, kAB[] = {L"a", L"b"}, kChild[] = {L"K"};
  const struct {
    MergeMode mode;
    MergeFilter filter;
    int count;
    const wchar_t* tree;
  } cases[] = {
      {MergeMode::KeepExisting, {}, 3, L"<d a='0' z='9' b='2' c='3'/>"},
      {MergeMode::Overwrite, {.include = kA}, 1, L"<d a='1' z='9'/>"},
      {MergeMode::ClearFirst, {.include = kA, .exclude = kAB}, 2, L"<d a='1' c='3'/>"},
      {MergeMode::ClearFirst, {.include = kA, .children = kChild}, 2, L"<d a='1'><k a='4'/></d>"},
  };
  const XMLNodePtr source = Tree(L"<s a='1' b='2' c='3'><k a='4'/><l a='5'/></s>");
  for (const auto& [mode, filter, count, tree] : cases) {
    const XMLNodePtr destination = Tree(L"<d a='0' z='9'/>");
    EXPECT_EQ(MergeAttributes(*source, *destination, mode, filter), count);
    EXPECT_EQ(Flat(destination), tree);
  }
  // Clearing first would empty the source as well, so merging a node into itself is refused with
  // -1.
  EXPECT_EQ(MergeAttributes(*source, *source, MergeMode::ClearFirst), -1);
}

TEST(Copy, ReplacesChildrenEvenWithinTheSameTree) {
  constexpr std::wstring_view kSkipped[] = {L"x"};
  const XMLNodePtr source = Tree(L"<s a='1'>t<k><l/><x/></k><m a='0' z='9'><old/></m></s>");
  // The destination lies inside the source. The copy placed in it still holds m with its old
  // child, so m has to be read before its children are replaced. The exclusion also applies
  // further down: x is missing inside k.
  EXPECT_EQ(
      CopyNode(*source, *source->GetNode(L"m"),
               {.mode = MergeMode::KeepExisting, .rename = true, .excludedChildren = kSkipped}),
      4);
  EXPECT_EQ(Flat(source->GetNode(L"s")),
            L"<s a='0' z='9'>t<k><l/></k><m a='0' z='9'><old/></m></s>");
}

TEST(Selection, LeadsThroughSelectedEntries) {
  const XMLNodePtr root = Tree(
      L"<r><video name='\u00C4 b'>t<d name='x'/><d name='\u00E4 B'><line-in n='2'/></d></video>"
      L"<audio name='gone'><d name='y'/></audio></r>");
  const XMLNodePtr video = root->GetNode(L"video");
  // The index counts the text and the first d, so the match is 2. It also shows that letters
  // beyond ASCII are compared without regard to case.
  EXPECT_EQ(FindChildByAttribute(*video, L"name", L"\u00C4 b").index, 2);
  EXPECT_EQ(FindChildByAttribute(*video, L"name", L"X", LetterCase::Matters).index, -1);

  const XMLNodePtr line = video->GetChildAt(2)->GetNode(L"line-in");
  // The name of video selects its child d with the same name, and line-in is found there, without
  // the path mentioning either.
  EXPECT_EQ(FindNodeByAttributePath(*root, L"line-in", L"name"), line);
  EXPECT_TRUE(root->HasAttribute(L"audio::name"));
  // Naming video in the path makes it the selected entry and removes the name from its sibling
  // audio. The last search therefore fails, so these checks depend on their order.
  EXPECT_EQ(FindNodeByAttributePath(*root, L"video::line-in", L"name"), line);
  EXPECT_FALSE(root->HasAttribute(L"audio::name"));
  EXPECT_FALSE(FindNodeByAttributePath(*root, L"audio::line-in", L"name"));
}

}  // namespace
}  // namespace zd::test
