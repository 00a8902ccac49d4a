/*
 * Exercises COM object support with three small classes: Thing offers two interfaces, Outer
 * aggregates a Thing, and Whole contains one as a part. The tests create them, query from
 * interface to interface, compare identities and drop references in a chosen order. Hooks in Thing
 * let a test run code inside FinalConstruct and FinalRelease. After each test the fixture clears
 * the hooks and expects the module to be unlocked, which reveals an object that was never
 * destroyed.
 */
#include "platform/com/object.h"

#include "interfaces/declare.h"
#include "tests/support/results.h"

#include <functional>

ZD_INTERFACE(IFirst, IUnknown, "6B0F6E01-52C1-4F0B-9D54-0A6F4C1D7E11") {
  virtual int First() = 0;
};
ZD_INTERFACE(ISecond, IUnknown, "6B0F6E02-52C1-4F0B-9D54-0A6F4C1D7E11") {
  virtual int Second() = 0;
};

namespace zd {
namespace {

// No interface is declared with this id. Thing maps it to ISecond, so a client asking by the older
// id gets the same methods.
constexpr IID kOldSecondId = MakeGuid("6B0F6E03-52C1-4F0B-9D54-0A6F4C1D7E11");

class Thing : public ComObjectRoot, public IFirst, public ISecond {
 public:
  using Interfaces =
      InterfaceMap<IFirst, ISecond, InterfaceAlias<ISecond, kOldSecondId>, FreeThreadedMarshaler>;

  // Static, because FinalConstruct runs before a test can reach the object. All Things share the
  // hooks, and an empty one does nothing.
  static inline std::function<HRESULT(Thing&)> onConstruct;
  static inline std::function<void(Thing&)> onRelease;

  HRESULT FinalConstruct() { return onConstruct ? onConstruct(*this) : S_OK; }
  void FinalRelease() {
    if (onRelease) onRelease(*this);
  }
  int First() override { return 1; }
  int Second() override { return 2; }
};

class Outer : public ComObjectRoot, public IUnknown {
 public:
  using Interfaces = InterfaceMap<IUnknown>;

  // COM lets an aggregated object be created only with a request for IUnknown. The pointer kept is
  // the inner object's own IUnknown, the one that does not forward to the outer object.
  HRESULT FinalConstruct() { return CreateInstance<Thing>(this, IID_IUnknown, inner_.PutVoid()); }
  // Receives the ids that are not in Outer's map, such as ISecond, and passes them to the inner
  // object.
  HRESULT QueryOtherInterface(REFIID id, void** out) { return inner_->QueryInterface(id, out); }

 private:
  ComPtr<IUnknown> inner_;
};

struct Whole : ComObjectRoot, IUnknown {
  using Interfaces = InterfaceMap<IUnknown>;
  ComPart<Thing> part{this};
};

class Object : public testing::Test {
  void TearDown() override {
    Thing::onConstruct = nullptr;
    Thing::onRelease = nullptr;
    EXPECT_FALSE(IsModuleLocked()) << "an object is left";
  }
};

TEST_F(Object, AnswersItsMapWithOneIdentity) {
  const auto thing = MakeObject<Thing>();
  EXPECT_TRUE(IsModuleLocked());
  EXPECT_EQ(thing.As<ISecond>().As<IFirst>()->First(), 1);
  EXPECT_EQ(thing.As<ISecond>(kOldSecondId)->Second(), 2);
  EXPECT_TRUE(IsEqualObject(thing.As<IMarshal>().Get(), thing.As<ISecond>().Get()));
  EXPECT_FALSE(IsEqualObject(thing->Unknown(), MakeObject<Thing>()->Unknown()));

  // Starts out non-null, so the check below proves that a failed query clears it.
  void* out = &out;
  EXPECT_HR(thing->Unknown()->QueryInterface(IID_IStream, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_HR(thing->Unknown()->QueryInterface(IID_IFirst, nullptr), E_POINTER);
}

TEST_F(Object, AggregatedSpeaksForItsOuterObject) {
  auto outer = MakeObject<Outer>();
  const auto second = outer.As<ISecond>();
  EXPECT_TRUE(IsEqualObject(second.Get(), outer.Get()));
  EXPECT_TRUE(IsEqualObject(second.As<IMarshal>().Get(), outer.Get()));
  // Now second holds the last reference. It has to count on the outer object, which owns the inner
  // one.
  outer.Reset();
  EXPECT_EQ(second.As<IFirst>()->First(), 1);
}

TEST_F(Object, FailedCreationLeavesNothing) {
  ComPtr<IUnknown> out;
  EXPECT_HR(CreateInstance<Thing>(nullptr, IID_IStream, out.PutVoid()), E_NOINTERFACE);
  // The query takes and drops a reference while the object is still being constructed, which must
  // not destroy it. E_ABORT also shows that the query succeeded.
  Thing::onConstruct = [](Thing& self) { return Query<ISecond>(&self) ? E_ABORT : S_OK; };
  EXPECT_HR(CreateInstance<Thing>(nullptr, IID_IFirst, out.PutVoid()), E_ABORT);
  EXPECT_THROW(MakeObject<Thing>(), ComError);
  // CreateInstance does not let the exception out, and it answers E_OUTOFMEMORY rather than the
  // E_FAIL inside.
  Thing::onConstruct = [](Thing&) -> HRESULT { throw ComError(E_FAIL); };
  EXPECT_HR(CreateInstance<Thing>(nullptr, IID_IFirst, out.PutVoid()), E_OUTOFMEMORY);
}

TEST_F(Object, CannotBeRevivedOnceReleased) {
  int releases = 0;
  Thing::onRelease = [&](Thing& self) {
    ++releases;
    EXPECT_FALSE(TryRetain(&self));
    // Taking and dropping this reference during FinalRelease must not start a second release,
    // hence the count of 1 below.
    const auto passing = Query<ISecond>(&self);
    EXPECT_TRUE(passing && self.IsDying());
  };
  auto thing = MakeObject<Thing>();
  EXPECT_FALSE(thing->IsDying());
  EXPECT_TRUE(TryRetain(thing.Get()));
  thing.Reset();
  EXPECT_EQ(releases, 1);
}

TEST_F(Object, PartKeepsItsOwnerAlive) {
  auto whole = MakeObject<Whole>();
  // The part has an identity of its own, but a reference to it keeps the whole object alive.
  const auto part = Query<ISecond>(&whole->part);
  EXPECT_FALSE(IsEqualObject(part.Get(), whole.Get()));
  whole.Reset();
  EXPECT_TRUE(IsModuleLocked());
  EXPECT_EQ(part->Second(), 2);
}

}  // namespace
}  // namespace zd
