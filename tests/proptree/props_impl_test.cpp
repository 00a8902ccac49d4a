/*
 * Drives the property interface of a small device object: reading, writing, listing and removing
 * properties in its tree, with the descriptions kept under attributes_info. Set goes through the
 * free helper SetObjectProps as a client would, while Xml and Props() look at the tree directly.
 * Successful writes reach the device's OnPropsChanged, which records them in changes and answers
 * with hookResult. Later tests make allocations fail and run many threads against one device.
 */
#include "framework/props_impl.h"

#include "foundation/text.h"
#include "framework/object_props.h"
#include "interfaces/node.h"
#include "interfaces/results.h"
#include "proptree/option_list.h"
#include "tests/proptree/trees.h"
#include "tests/support/failing_allocation.h"

#include <thread>

namespace zd::test {
namespace {

class Device : public ComObjectRoot, public IMPropsImpl {
 public:
  using Interfaces = InterfaceMap<IZDProps, ZDPropsAlias>;
  using IMPropsImpl::SkipUnchangedProps;

  // Hides the main identifier, so that a helper has to find the object through the alias.
  bool RefusesInterface(REFIID id) const { return aliasOnly && id == IID_IZDProps; }

  // The result code is dropped; TextOut tells an untouched argument from a null or an empty text.
  std::wstring Get(const wchar_t* name) {
    TextOut value;
    GetProperty(Bstr(name).Get(), value);
    return value.Text();
  }

  // Counts every child in the middle of listing its parent, as a client's recursive walk does.
  std::wstring Walk(const std::wstring& path = {}) {
    int32_t count = 0;
    EXPECT_OK(GetPropertyCount(Bstr(path).Get(), &count));
    std::wstring list;
    for (int32_t i = 0; i < count; ++i) {
      TextOut name, value;
      BOOL isNode = FALSE;
      EXPECT_OK(GetPropertyAt(Bstr(path).Get(), i, name, value, &isNode));
      list += name.Text() + L"=" + value.Text() + L" ";
      // A node's entries follow it in brackets. The root has an empty path, so its children get no
      // leading separator.
      if (isNode) list += L"[" + Walk((path.empty() ? path : path + L"::") + name.Text()) + L"] ";
    }
    return list;
  }

  bool aliasOnly = false;
  // What the hook returns to the caller of the setter.
  HRESULT hookResult = S_OK;
  std::vector<std::wstring> changes;

 private:
  // Reads back through the interface, which a hook may do under the props lock.
  HRESULT OnPropsChanged(std::wstring_view name, std::wstring_view value) override {
    const std::wstring path(name);
    // An empty name stands for the whole tree, which reads back as XML rather than as the value.
    // An empty value may have been null, which reads back as (null).
    if (!name.empty() && !value.empty()) {
      EXPECT_EQ(Get(path.c_str()), value);
    }
    changes.push_back(path + L"=" + std::wstring(value));
    return hookResult;
  }
};

class Props : public testing::Test {
 protected:
  HRESULT Set(const wchar_t* name, const wchar_t* value) {
    return SetObjectProps(device_->Unknown(), name, value);
  }
  std::wstring Xml() const { return Flat(device_->GetPropsNode()); }

  ComPtr<Device> device_ = MakeObject<Device>();
};

TEST_F(Props, TreeTravelsAsXMLToAnotherObject) {
  // Setting stat after stat::x finds a node of that name, so ok becomes the node's text instead of
  // an attribute.
  Set(L"ver", L"1");
  Set(L"video::name", L"NTSC");
  Set(L"stat::x", L"0");
  Set(L"stat", L"ok");
  const std::wstring xml = device_->Get(nullptr);
  EXPECT_EQ(
      xml, L"<m-props ver='1'>\r\n\t<video name='NTSC'/>\r\n\t<stat x='0'>ok</stat>\r\n</m-props>");
  // A node without text answers with its attributes as a list; an unknown name leaves the argument
  // alone.
  EXPECT_EQ(device_->Get(L"video"), L" name='NTSC'");
  EXPECT_EQ(device_->Get(L"none"), L"(untouched)");

  device_ = MakeObject<Device>();
  // An empty name means the whole tree, just as null does.
  EXPECT_OK(Set(L"", xml.c_str()));
  EXPECT_EQ(device_->Get(L""), xml);
}

TEST_F(Props, WholeTreeTextIsAValueAListOrXML) {
  const wchar_t* const kBefore = L"<m-props k='0'><c/></m-props>";
  // A bare element or a quoted text becomes the root's text, a list is merged into the tree, and
  // an element with an attribute replaces the tree, root name included. Refused texts change
  // nothing: in the list that ends in a stray bracket, even the valid a=1 is not applied. The path
  // of 100,000 steps must fail cleanly instead of exhausting the stack.
  const std::tuple<std::wstring, HRESULT, const wchar_t*> cases[] = {
      {L"<x/>", S_OK, L"<m-props k='0'><c/>&lt;x/&gt;</m-props>"},
      {L"'a=1'", S_OK, L"<m-props k='0'><c/>'a=1'</m-props>"},
      {L"a='<' c::b=2", S_OK, L"<m-props k='0' a='<'><c b='2'/></m-props>"},
      {L"<X a='1'/>", S_OK, L"<x a='1'/>"},
      {L"", E_INVALIDARG, kBefore},
      {L"a=1 <", E_INVALIDARG, kBefore},
      {L"=5", E_FAIL, kBefore},
      {Repeat(L"a::", 100'000) + L"x=1", E_FAIL, kBefore},
  };
  for (const auto& [text, result, tree] : cases) {
    // Restores the starting tree; the change this reports is cleared before the call under test.
    ASSERT_OK(Set(nullptr, kBefore));
    device_->changes.clear();
    EXPECT_HR(Set(nullptr, text.c_str()), result);
    EXPECT_EQ(Xml(), tree);
    // One report for a whole text, however many attributes it sets.
    EXPECT_EQ(device_->changes.size(), result == S_OK ? 1u : 0u);
  }
}

TEST_F(Props, AttributeBecomesTheTextOfItsDirectNode) {
  Set(L"a", L"x");
  Set(L"p", L"y");
  // Node a is created as the direct parent of b, so the attribute a='x' moves into it as text. On
  // the next line p is just a step on the way to q, and its attribute stays beside the new node.
  Set(L"a::b", L"1");
  Set(L"p::q::r", L"2");
  EXPECT_HR(Set(L"z::", L"3"), E_INVALIDARG);
  EXPECT_EQ(Xml(), L"<m-props p='y'><a b='1'>x</a><p><q r='2'/></p></m-props>");
}

TEST_F(Props, HookAnswersForEveryChangeButUndoesNothing) {
  device_->hookResult = E_ABORT;
  EXPECT_HR(Set(L"a", L"true"), E_ABORT);
  // Without SkipUnchangedProps, writing the same value again calls the hook again.
  EXPECT_HR(Set(L"a", L"true"), E_ABORT);

  device_->hookResult = S_OK;
  device_->SkipUnchangedProps();
  // S_FALSE shows that the value was stored although the hook had answered E_ABORT.
  EXPECT_HR(Set(L"a", L"true"), S_FALSE);
  // The comparison is case-sensitive, and an empty value is reported even when it was empty
  // before.
  for (const wchar_t* value : {L"TRUE", L"", L""}) EXPECT_OK(Set(L"a", value));
  // Removal adds nothing to changes, which holds the five writes.
  EXPECT_OK(device_->RemoveProperty(L"a"_b));
  EXPECT_EQ(device_->changes,
            (std::vector<std::wstring>{L"a=true", L"a=true", L"a=TRUE", L"a=", L"a="}));
}

TEST_F(Props, NullTextComesBackAsNullAndIsNoValue) {
  Set(nullptr,
      L"<r><n>t</n><attributes_info><p default='1' values='a'><x/></p></attributes_info></r>");
  for (const wchar_t* name :
       {L"p", L"n", L"attributes_info::p::default", L"attributes_info::p::values"}) {
    ASSERT_OK(Set(name, nullptr));
  }
  Set(L"e", L"");
  // A null text is present, so it converts to 0 instead of giving the default 5.
  EXPECT_EQ(device_->Props().Get(L"p", 5), 0);
  EXPECT_EQ(device_->Get(L"p") + device_->Get(L"e"), L"(null)");
  // The description node is not listed, yet p, which it describes, shows up inside n too.
  EXPECT_EQ(device_->Walk(), L"p=(null) e= n=(null) [p=(null) ] ");

  TextOut text;
  EXPECT_HR(device_->GetPropertyOption(L"p"_b, nullptr, nullptr, nullptr), S_FALSE);
  EXPECT_OK(device_->GetPropertyOption(L"e"_b, nullptr, nullptr, nullptr));
  EXPECT_HR(device_->GetPropertyInfo(L"p"_b, InfoKind::Default, text), S_FALSE);
  // With the values attribute null, the list comes from the child x alone.
  EXPECT_OK(device_->GetPropertyInfo(L"p"_b, InfoKind::Values, text));
  EXPECT_EQ(text.Text(), L"x|");
}

TEST_F(Props, WholeTreeIsReadAndWrittenCompletelyOrNotAtAll) {
  const std::wstring before = L"<r k='0'/>";
  const std::wstring xml =
      L"<r a='1'>" + Repeat(L"<item b='2'>some longer text</item>", 3) + L"</r>";
  const Bstr text(xml);
  const auto fails = [](int allocation, auto call) {
    // Makes the allocation with this number fail. It is disarmed before the result is checked, so
    // the test's own allocations succeed.
    std::optional<FailingAllocation> failure(allocation);
    const HRESULT result = call();
    failure.reset();
    EXPECT_TRUE(result == S_OK || result == E_OUTOFMEMORY);
    return FAILED(result);
  };

  ParseXML(device_->Props(), before);
  const auto node = device_->GetPropsNode().As<IMNode>();
  // Fails the first allocation, then the second, and so on until a load gets through. After each
  // failure the old tree must still be whole.
  for (int i = 1; fails(i, [&] { return node->LoadXML(text.Get(), TRUE); }); ++i) {
    ASSERT_EQ(Xml(), before);
  }
  TextOut saved;
  // Counted so that the check below can tell that failures really occurred before the first
  // complete read.
  int failures = 0;
  while (fails(failures + 1, [&] { return device_->GetProperty(nullptr, saved); })) ++failures;
  EXPECT_GT(failures, 0);
  EXPECT_EQ(Flat(Tree(saved.Text())), xml);
}

TEST_F(Props, SpecialNamesHideTheTrees) {
  // A stored property of this name must lose against the built-in one, whatever the case of the
  // request.
  device_->Props().Set(L"dll-path", L"hidden");
  EXPECT_EQ(device_->Get(L"DLL-PATH"), ModulePath(ThisModule()));
  EXPECT_EQ(device_->Get(L"_process_name_"), ModulePath(nullptr));
  EXPECT_EQ(device_->Get(L"_process_pid_"), std::to_wstring(GetCurrentProcessId()));
  EXPECT_EQ(device_->Get(L"dll-file-version"), L"1.2.3.4");
  EXPECT_EQ(device_->Get(L"dll-version"), L"5.6.7.8");
  // The date changes with the module, so just its length of 20 characters is compared.
  EXPECT_EQ(device_->Get(L"dll-date").size(), std::wstring_view(L"Dec 21 2016 10:20:30").size());
}

TEST_F(Props, RemovesAttributeThenNodeOrAllOfAKind) {
  Set(nullptr, L"<r a='1' b='2'>t<a/><c/></r>");
  // The attribute goes first; the second call finds the node of the same name and the third finds
  // nothing.
  EXPECT_OK(device_->RemoveProperty(L"a"_b));
  EXPECT_EQ(Xml(), L"<r b='2'>t<a/><c/></r>");
  EXPECT_OK(device_->RemoveProperty(L"a"_b));
  EXPECT_HR(device_->RemoveProperty(L"a"_b), E_INVALIDARG);
  EXPECT_HR(device_->RemoveProperty(nullptr), E_INVALIDARG);
  EXPECT_OK(device_->RemoveProperty(L"_ALL_PROPS_"_b));
  EXPECT_EQ(Xml(), L"<r>t<c/></r>");
  // Takes the root's text along with its nodes.
  EXPECT_OK(device_->RemoveProperty(L"_all_nodes_"_b));
  EXPECT_EQ(Xml(), L"<r/>");
}

TEST_F(Props, ListsEachNodesOwnEntriesDescribedOnesFirst) {
  Set(nullptr,
      L"<r a='1' d='2'><attributes_info><d/></attributes_info><k x='3'>t<l y='4'/></k><m/></r>");
  // The described d comes first and is listed even where it has no value. This holds for the root
  // and its direct children, but not for l one level deeper.
  EXPECT_EQ(device_->Walk(), L"d=2 a=1 k=t [d=(null) x=3 l=(null) [y=4 ] ] m=(null) [d=(null) ] ");

  EXPECT_EQ(device_->Walk(L"m"), L"d=(null) ");
  // Changes the tree behind the interface; the next listing must notice. Renaming the description
  // below must show as well.
  device_->Props().Set(L"m::new", 5);
  EXPECT_EQ(device_->Walk(L"m"), L"d=(null) new=5 ");
  device_->GetPropsNode(L"attributes_info::d")->SetName(L"e");
  EXPECT_EQ(device_->Walk(L"m"), L"e=(null) new=5 ");

  int32_t count = 0;
  EXPECT_HR(device_->GetPropertyCount(L"none"_b, &count), E_INVALIDARG);
  EXPECT_HR(device_->GetPropertyAt(L"m"_b, -1, nullptr, nullptr, nullptr), kErrorInvalidIndex);
  // Node m now has two entries, e and new, so 2 is the first index past the end.
  EXPECT_HR(device_->GetPropertyAt(L"m"_b, 2, nullptr, nullptr, nullptr), kErrorInvalidIndex);
}

TEST_F(Props, InfoPathListsTheValuesOfDescribedAttributes) {
  Set(nullptr, L"<r a='1' d='2'><attributes_info><d/></attributes_info></r>");
  TextOut name, value;
  EXPECT_OK(device_->GetPropertyAt(L"_Info_"_b, 0, name, value, nullptr));
  // On this path the name argument is not written. The single entry is the value of d; a has no
  // description and is left out.
  EXPECT_EQ(name.Text() + value.Text(), L"(untouched)2");
  // An index past the end gives E_INVALIDARG here, unlike on an ordinary path.
  EXPECT_HR(device_->GetPropertyAt(L"_info_"_b, 1, name, value, nullptr), E_INVALIDARG);
}

TEST_F(Props, OptionsAreListedAndChosenByIndex) {
  const BSTR name = L"profile"_b;
  DescribeOptionList(device_->Props(), name, {{L"high"}, {L"main", L"Main"}, {L"base", L"Base"}},
                     OptionSet::Fixed);
  TextOut text, help;
  int32_t number = 0;
  EXPECT_OK(device_->GetPropertyInfo(name, InfoKind::Values, text));
  EXPECT_EQ(text.Text(), L"high|main|base|");
  EXPECT_HR(device_->GetPropertyInfo(name, InfoKind{7}, text), E_INVALIDARG);
  EXPECT_OK(device_->GetPropertyOptionCount(name, &number));
  EXPECT_EQ(number, 3);
  EXPECT_OK(device_->GetPropertyOptionAt(name, 1, text, help));
  EXPECT_EQ(text.Text() + help.Text(), L"mainMain");
  EXPECT_HR(device_->GetPropertyOptionAt(name, -1, text, help), kErrorInvalidIndex);
  EXPECT_HR(device_->SetPropertyOptionAt(name, 3), kErrorInvalidIndex);

  // The options are described but none has been chosen yet.
  EXPECT_HR(device_->GetPropertyOption(name, &number, nullptr, help), S_FALSE);
  // Choosing by index writes the option's text as the value and runs the hook like a normal write.
  EXPECT_OK(device_->SetPropertyOptionAt(name, 2));
  EXPECT_EQ(device_->changes.back(), L"profile=base");
  EXPECT_OK(device_->GetPropertyOption(name, &number, nullptr, help));
  EXPECT_EQ(number, 2);
  EXPECT_EQ(help.Text(), L"Base");
  Set(name, L"MAIN");
  EXPECT_OK(device_->GetPropertyOption(name, &number, nullptr, nullptr));
  // A value that differs from the option main in case is accepted but matches no option.
  EXPECT_EQ(number, -1);
}

TEST_F(Props, SurvivesClientsAndDeviceThreadsAtOnce) {
  constexpr int kWriters = 8;
  constexpr int kRounds = 200;
  DescribeOptionList(device_->Props(), L"p", {{L"a"}, {L"b"}}, OptionSet::Open);
  Set(L"w::a", L"1");
  Set(L"w::x::b", L"2");
  Set(L"v::y::c", L"3");
  // Taken before any thread starts. The threads below do not touch these subtrees, so each later
  // walk must give the same text.
  const std::wstring walks[] = {device_->Walk(L"w"), device_->Walk(L"v")};
  EXPECT_EQ(walks[0], L"p=(null) a=1 x=(null) [b=2 ] ");
  // Declared after what the threads use by reference, so they are joined before those objects go
  // away.
  std::vector<std::jthread> threads;
  const auto repeat = [&](auto work) {
    threads.emplace_back([=] {
      for (int i = 0; i < kRounds; ++i) work(i);
    });
  };
  for (int n = 0; n < kWriters; ++n) {
    // n is captured by value because the loop moves on while the thread runs.
    repeat([&, n](int i) { Set(Format(L"t::k%d", n).c_str(), std::to_wstring(i).c_str()); });
  }
  repeat([&](int) { EXPECT_TRUE(Tree(device_->Get(L""))); });
  repeat([&](int) { device_->GetPropertyOptionAt(L"p"_b, 1, TextOut(), TextOut()); });
  repeat(
      [&](int) { DescribeOptionList(device_->Props(), L"p", {{L"a"}, {L"b"}}, OptionSet::Open); });
  // Removes the node whose child the last thread fetches and holds.
  repeat([&](int) { device_->RemoveProperty(L"stat"_b); });
  // Two clients that walk their own subtrees, each counting children in the middle of a list.
  repeat([&](int) { EXPECT_EQ(device_->Walk(L"w"), walks[0]); });
  repeat([&](int) { EXPECT_EQ(device_->Walk(L"v"), walks[1]); });
  repeat([&](int i) {
    const XMLNodePtr held = device_->GetPropsNode(L"stat::queue");
    held->Set(L"n", i);
    // The held node may have been cut off from its parent, in which case its path is just queue.
    EXPECT_TRUE(std::wstring_view(L"stat::queue").ends_with(held->GetPath()));
  });
  // Destroying the threads joins them, so the checks below see the final tree.
  threads.clear();

  // All writers start by creating t; a second node of that name would mean two of them created it
  // at once.
  EXPECT_FALSE(device_->Props().GetChildByName(L"t", 1));
  EXPECT_EQ(device_->GetPropsNode(L"t")->GetAttributeCount(), size_t{kWriters});
  device_.Reset();
  // With the device gone, a leaked object would still keep the module locked.
  EXPECT_FALSE(IsModuleLocked());
}

TEST_F(Props, HelpersReachObjectsUnderEitherIdentifier) {
  Set(nullptr, L"<r a='1' b='2'><c>3</c></r>");
  const auto target = MakeObject<Device>();
  target->aliasOnly = true;
  CopyObjectProps(device_->Unknown(), target->Unknown());
  // The attributes are copied, the child node c is not.
  EXPECT_EQ(target->Walk(), L"a=1 b=2 ");

  Bstr value;
  EXPECT_OK(GetObjectProps(target->Unknown(), L"b", value));
  EXPECT_EQ(value.View(), L"2");
  EXPECT_HR(GetObjectProps(nullptr, L"b", value), E_POINTER);
  // A bare node is an object, but it offers neither identifier.
  EXPECT_HR(SetObjectProps(CreateNode(L"n")->Unknown(), L"b", nullptr), E_NOINTERFACE);
}

}  // namespace
}  // namespace zd::test
