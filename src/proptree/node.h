// A node of the property tree, in which every device keeps its settings, lists and statistics.
//
// An element has a name, ordered attributes and ordered children; a text node only has a text.
// Names are compared by HashWString, so without regard to case. "video::name" is the attribute
// "name" of the first child "video".
//
// Any thread may call anything. What is handed out is a copy or a reference of the caller's own.
// Each node has one leaf lock, and a parent's is taken before its child's.
#pragma once

#include "foundation/locks.h"
#include "foundation/named_map.h"
#include "platform/com/object.h"
#include "proptree/attribute.h"
#include "proptree/child_list.h"
#include "proptree/setting.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zd {

// No path or text makes a tree deeper than this, so that walking one may recurse.
inline constexpr size_t kMaxTreeDepth = 256;

// As a position: behind the last entry.
inline constexpr size_t kAtEnd = SIZE_MAX;

// A node without a parent. Every node also answers IMNode and IMAttributes.
XMLNodePtr CreateNode(std::wstring_view name);
XMLNodePtr CreateTextNode(std::wstring_view text);

struct NamedText {
  std::wstring name;
  std::wstring text;
};

struct NamedNullableText {
  std::wstring name;
  NullableText text;
};

enum class IfPresent { Replace, Keep };

struct CounterOptions {
  bool create = true;
  int32_t modulus = 0;  // Applied when above 0.
};

class XMLNodeImpl : public ComObjectRoot {
 public:
  // Attributes by path. Writing creates the nodes on the way, and fails only for a path that has
  // no attribute name or is too deep.

  template <TypedAttribute T>
  std::optional<T> Find(std::wstring_view path) const;
  std::optional<std::wstring> FindText(std::wstring_view path) const;
  // For answering clients. The second takes an attribute with a null text for absent.
  std::optional<NullableText> FindNullableText(std::wstring_view path) const;
  NullableText FindNonNullText(std::wstring_view path) const;
  bool HasAttribute(std::wstring_view path) const;

  template <TypedAttribute T>
  T Get(std::wstring_view path, T fallback) const {
    return Find<T>(path).value_or(fallback);
  }
  std::wstring Get(std::wstring_view path, std::wstring_view fallback) const;
  template <class T>
  auto Get(const Setting<T>& setting) const {
    return Get(setting.key, setting.fallback);
  }

  // With Keep it also answers false when the attribute was there.
  bool Set(std::wstring_view path, const AttributeValue& value,
           IfPresent ifPresent = IfPresent::Replace);
  template <class T>
  void Set(const Setting<T>& setting, std::type_identity_t<T> value) {
    Set(setting.key, value);
  }
  // Writes the defaults of those settings that have no value yet.
  template <class... T>
  void Preset(const Setting<T>&... settings) {
    (Set(settings.key, settings.fallback, IfPresent::Keep), ...);
  }

  // Count in one step and answer the new value; -1 for an absent counter that is not created.
  int32_t AddIntByPath(std::wstring_view path, int32_t delta = 1, CounterOptions options = {});
  int64_t AddInt64ByPath(std::wstring_view path, int64_t delta, CounterOptions options = {});

  bool RemoveAttribute(std::wstring_view path);

  // This node's own attributes. Names are taken as they stand, not as paths.

  size_t GetAttributeCount() const;
  std::optional<NamedNullableText> GetAttributeAt(size_t index) const;
  std::vector<NamedText> Attributes() const;

  bool SetAttribute(std::wstring_view name, const AttributeValue& value,
                    IfPresent ifPresent = IfPresent::Replace);
  // Refuses a name that is present and a position beyond the count.
  bool InsertAttribute(std::wstring_view name, size_t position, const AttributeValue& value);

  void RemoveAllAttributes();
  // The test runs under the node's lock and must leave the tree alone.
  void RemoveAttributesIf(const std::function<bool(std::wstring_view name)>& test);
  // The names to keep are compared exactly.
  void RemoveAttributesExcept(std::span<const std::wstring_view> keep);

  // Name and text.

  bool IsText() const { return isText_; }
  // Empty for a text node.
  std::wstring GetName() const;
  bool NameMatches(std::wstring_view name) const;
  // False when nothing changed.
  bool SetName(std::wstring_view name);

  // The first text child of an element, or a text node's own text.
  std::wstring GetText() const;
  // None also for a null text.
  NullableText GetTextAt(size_t index) const;
  // Replaces the first text child, or adds one.
  void SetText(std::wstring_view text) { ReplaceText(text); }
  void SetNullableText(const wchar_t* text);
  // Continues the last child when that is a text.
  void AppendText(std::wstring_view text);

  // Nodes by path. The empty path is this node.

  // Empty when there is no such node.
  XMLNodePtr GetNode(std::wstring_view path) const;
  // Creates what is missing. Empty only for a path that is too deep.
  XMLNodePtr EnsureNode(std::wstring_view path);
  // Always a new node, also when one of that name exists.
  XMLNodePtr AddChildAtPath(std::wstring_view path, std::optional<std::wstring_view> text = {});
  bool RemoveNode(std::wstring_view path);

  // Children. The visible ones are the elements other than kAttributesInfo.

  std::vector<XMLNodePtr> Children() const;
  size_t GetChildCount() const;
  // Empty for an index out of range.
  XMLNodePtr GetChildAt(size_t index) const;
  // The last child for an index out of range.
  XMLNodePtr GetChild(size_t index) const;
  XMLNodePtr GetChildByName(std::wstring_view name, size_t occurrence = 0) const;
  bool HasNamedChild() const;

  std::vector<XMLNodePtr> VisibleChildren() const;
  size_t CountVisibleChildren() const;
  XMLNodePtr GetVisibleChildAt(size_t index) const;

  XMLNodePtr CreateChild(std::wstring_view name, std::optional<std::wstring_view> text = {},
                         size_t position = kAtEnd);
  // Takes the node away from its old parent. Refuses this node and its ancestors.
  bool AddChild(const XMLNodePtr& child, size_t position = kAtEnd);

  // Texts that become neighbours are joined.
  bool RemoveChild(const XMLNodeImpl& child);
  bool RemoveChildAt(size_t index);
  void RemoveAllChildren();

  // Removes attributes, children and attached nodes, and keeps the name.
  void Clear();
  // Replaces attributes and children in one step with those of a node that no one else uses.
  void TakeContent(XMLNodeImpl& donor);

  // The way up. A node that was removed, or whose parent is gone, is a root.

  XMLNodePtr GetParent() const;
  XMLNodePtr FindAncestor(std::wstring_view name) const;
  size_t Depth() const;
  // From the root, whose name is left out, or from the ancestor that is given.
  std::wstring GetPath(IUnknown* relativeTo = nullptr) const;

  // An attached node is no child: it is found by name from this node and from all below it.
  void AttachObject(std::wstring_view name, XMLNodePtr node);
  XMLNodePtr FindObjectUp(std::wstring_view name) const;

  // Changes whenever the names of the attributes or children do. No two nodes share a value.
  uint64_t Revision() const { return revision_; }

 protected:
  enum class Kind { Element, Text };

  XMLNodeImpl(Kind kind, std::wstring_view label);
  ~XMLNodeImpl();

 private:
  enum class Missing { Stop, Create };

  struct AttributePlace {
    XMLNodePtr node;  // Empty when the path leads nowhere.
    std::wstring_view name;
  };

  XMLNodePtr Self() const { return const_cast<XMLNodeImpl*>(this); }
  XMLNodePtr FindNodeByPath(std::wstring_view path, Missing missing) const;
  XMLNodePtr EnsureChild(std::wstring_view name);
  AttributePlace Locate(std::wstring_view path, Missing missing) const;
  template <class Read>
  auto ReadAttribute(std::wstring_view path, Read read) const;
  template <class T>
  T AddToCounter(std::wstring_view path, T delta, CounterOptions options);

  void ReplaceText(std::optional<std::wstring_view> text);
  std::wstring Label() const;
  void ExtendLabel(std::wstring_view text);
  ChildList::Key Key() const;
  void SetParent(XMLNodeImpl* parent);

  // Under the lock.
  bool AddAttribute(std::wstring_view name, const AttributeValue& value, size_t position = kAtEnd);
  void Link(const XMLNodePtr& child, size_t position);
  XMLNodePtr Unlink(size_t position);
  ChildList ExchangeChildren(ChildList children);
  void MarkChanged();

  std::atomic<uint64_t> revision_;
  const bool isText_;

  mutable SlimLock lock_;
  bool nullLabel_ = false;
  std::wstring label_;  // An element's name, or a text node's text.
  mutable NamedMap<XMLAttribute> attributes_;
  ChildList children_;
  NamedMap<XMLNodePtr> objects_;
  XMLNodeImpl* parent_ = nullptr;  // No reference: the parent cuts it when it lets go.
};

}  // namespace zd
