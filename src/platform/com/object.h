// COM objects without hand-written IUnknown code. A class names its interfaces once:
//
//   class Thing : public ComObjectRoot, public IFirst, public ISecond {
//    public:
//     using Interfaces = InterfaceMap<IFirst, ISecond, FreeThreadedMarshaler>;
//     ...
//   };
//
// and is created with MakeObject<Thing>(...), or by a class factory through CreateInstance<Thing>.
#pragma once

#include "platform/com/com_ptr.h"
#include "platform/com/module.h"

#include <atomic>
#include <climits>
#include <utility>

namespace zd {

// The base of every COM class. Each object keeps the module loaded for as long as it lives.
class ComObjectRoot {
 public:
  ComObjectRoot(const ComObjectRoot&) = delete;
  ComObjectRoot& operator=(const ComObjectRoot&) = delete;

  // The object's identity: the outer object when it is aggregated. Null within the constructor.
  IUnknown* Unknown() const { return identity_; }

  // From the last release on. A reference taken since then does not keep the object.
  bool IsDying() const { return references_ < 0; }

  // A class declares any of the following four again, in public, to take part.

  // Runs once the object can hand out references to itself. A failure ends the creation.
  HRESULT FinalConstruct() { return S_OK; }
  // Runs while the object is still whole, before any destructor; also after a failed creation.
  void FinalRelease() {}
  // Withholds an interface of the map.
  bool RefusesInterface(REFIID) const { return false; }
  // Answers for an interface that is not in the map.
  HRESULT QueryOtherInterface(REFIID, void**) { return E_NOINTERFACE; }

 protected:
  ComObjectRoot() = default;
  ~ComObjectRoot();

 private:
  template <class>
  friend class ComObject;
  template <class>
  friend class ComPart;
  template <class>
  friend class AggregatedComObject;
  template <class T>
  friend ComPtr<T> TryRetain(T*);
  friend struct FreeThreadedMarshaler;

  // Far from zero, so that references taken during destruction cannot start it again.
  static constexpr LONG kDying = LONG_MIN / 2;

  ULONG CountUp() { return ++references_; }
  ULONG CountDown();
  bool CountUpIfAlive();
  HRESULT QueryMarshaler(void** out);

  ModuleLock moduleLock_;
  std::atomic<LONG> references_ = 1;  // The first one is the creator's.
  IUnknown* identity_ = nullptr;
  std::atomic<IUnknown*> marshaler_ = nullptr;
};

// Map entry: an interface that is also answered under a second identifier.
template <class Interface, const IID& kId>
struct InterfaceAlias {
  template <class T>
  static HRESULT Find(T& object, REFIID id, void** out) {
    RETURN_HR_IF(E_NOINTERFACE, id != kId);
    *out = ComPtr<Interface>(&object).Detach();
    return S_OK;
  }
};

// Map entry: a base interface that the class inherits more than once, reached through one heir.
template <class Interface, class Heir>
struct InterfaceVia {
  template <class T>
  static HRESULT Find(T& object, REFIID id, void** out) {
    RETURN_HR_IF(E_NOINTERFACE, id != __uuidof(Interface));
    *out = ComPtr<Interface>(static_cast<Heir*>(&object)).Detach();
    return S_OK;
  }
};

// Map entry: every apartment may call the object directly.
struct FreeThreadedMarshaler {
  static HRESULT Find(ComObjectRoot& object, REFIID id, void** out) {
    return id == IID_IMarshal ? object.QueryMarshaler(out) : E_NOINTERFACE;
  }
};

// The first entry is a plain interface and serves as the object's IUnknown.
template <class First, class... Others>
class InterfaceMap {
 public:
  static IUnknown* Identity(First* object) { return object; }

  template <class T>
  static HRESULT Query(T& object, IUnknown* unknown, REFIID id, void** out) noexcept {
    RETURN_HR_IF_NULL(E_POINTER, out);
    *out = nullptr;
    if (id == IID_IUnknown) {
      *out = ComPtr<IUnknown>(unknown).Detach();
      return S_OK;
    }
    RETURN_HR_IF(E_NOINTERFACE, object.RefusesInterface(id));

    HRESULT result = Find<First>(object, id, out);
    ((result = result == E_NOINTERFACE ? Find<Others>(object, id, out) : result), ...);
    return result == E_NOINTERFACE ? object.QueryOtherInterface(id, out) : result;
  }

 private:
  template <class Entry, class T>
  static HRESULT Find(T& object, REFIID id, void** out) {
    if constexpr (std::derived_from<Entry, IUnknown>) {
      return InterfaceVia<Entry, Entry>::Find(object, id, out);
    } else {
      return Entry::Find(object, id, out);
    }
  }
};

// An object that stands alone and deletes itself with its last reference.
template <class T>
class ComObject final : public T {
 public:
  template <class... Arguments>
  explicit ComObject(Arguments&&... arguments) : T(std::forward<Arguments>(arguments)...) {
    Root().identity_ = T::Interfaces::Identity(this);
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    return T::Interfaces::Query(static_cast<T&>(*this), Root().identity_, id, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return Root().CountUp(); }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = Root().CountDown();
    if (left == 0) {
      this->FinalRelease();
      delete this;
    }
    return left;
  }

 private:
  ComObjectRoot& Root() { return *this; }
};

// A member of another object, with an identity of its own and the lifetime of its owner: a filter's
// pin, a connection point. Its Final hooks are not called. The owner is an interface of the object
// that holds the member, and is not called during construction.
template <class T>
class ComPart final : public T {
 public:
  template <class... Arguments>
  explicit ComPart(IUnknown* owner, Arguments&&... arguments)
      : T(std::forward<Arguments>(arguments)...), partOwner_(owner) {
    static_cast<ComObjectRoot&>(*this).identity_ = T::Interfaces::Identity(this);
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    return T::Interfaces::Query(static_cast<T&>(*this), this->Unknown(), id, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return partOwner_->AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return partOwner_->Release(); }

 private:
  IUnknown* partOwner_;
};

// The inner IUnknown of an aggregated object. All other interfaces speak for the outer object.
template <class T>
class AggregatedComObject final : public IUnknown {
 public:
  explicit AggregatedComObject(IUnknown* outer) { Root().identity_ = outer; }

  HRESULT FinalConstruct() { return object_.FinalConstruct(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    return T::Interfaces::Query(static_cast<T&>(object_), this, id, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return Root().CountUp(); }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = Root().CountDown();
    if (left == 0) {
      object_.FinalRelease();
      delete this;
    }
    return left;
  }

 private:
  struct Delegating final : T {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
      return this->Unknown()->QueryInterface(id, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return this->Unknown()->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return this->Unknown()->Release(); }
  };

  ComObjectRoot& Root() { return object_; }

  Delegating object_;
};

// Throws when memory runs out or FinalConstruct fails.
template <class T, class... Arguments>
ComPtr<T> MakeObject(Arguments&&... arguments) {
  auto object = ComPtr<T>::Adopt(new ComObject<T>(std::forward<Arguments>(arguments)...));
  ThrowIfFailed(object->FinalConstruct());
  return object;
}

// What a class factory calls; a controlling outer object selects the aggregated form.
template <class T>
HRESULT CreateInstance(IUnknown* outer, REFIID id, void** out) noexcept try {
  const auto finish = [&]<class Form>(Form* created) {
    const auto object = ComPtr<Form>::Adopt(created);
    RETURN_IF_FAILED(object->FinalConstruct());
    return object->QueryInterface(id, out);
  };
  return outer ? finish(new AggregatedComObject<T>(outer)) : finish(new ComObject<T>());
} catch (...) {
  return E_OUTOFMEMORY;
}

// A reference through a link that owns none; empty once the object's last reference is gone. The
// object must cut the link, under a lock that the caller holds, before its memory is freed. Only
// for objects from MakeObject: an aggregated object's references are its outer object's.
template <class T>
ComPtr<T> TryRetain(T* object) {
  ComObjectRoot* root = object;
  if (!root || !root->CountUpIfAlive()) return nullptr;
  return ComPtr<T>::Adopt(object);
}

}  // namespace zd
