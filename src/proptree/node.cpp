// The life of a node, its name and texts, and the way up from it.
#include "proptree/node.h"

#include "foundation/text.h"
#include "proptree/path.h"

namespace zd {
namespace {

uint64_t NextRevision() {
  static std::atomic<uint64_t> last = 0;
  return ++last;
}

}  // namespace

XMLNodeImpl::XMLNodeImpl(Kind kind, std::wstring_view label)
    : revision_(NextRevision()), isText_(kind == Kind::Text), label_(label) {}

XMLNodeImpl::~XMLNodeImpl() {
  for (const XMLNodePtr& child : children_.Nodes()) child->SetParent(nullptr);
}

void XMLNodeImpl::MarkChanged() { revision_ = NextRevision(); }

std::wstring XMLNodeImpl::Label() const {
  std::scoped_lock lock(lock_);
  return label_;
}

void XMLNodeImpl::ExtendLabel(std::wstring_view text) {
  std::scoped_lock lock(lock_);
  label_ += text;
  nullLabel_ &= text.empty();
}

ChildList::Key XMLNodeImpl::Key() const {
  std::scoped_lock lock(lock_);
  return isText_ ? ChildList::Key::Text() : ChildList::Key::Element(label_);
}

std::wstring XMLNodeImpl::GetName() const { return isText_ ? std::wstring() : Label(); }

bool XMLNodeImpl::NameMatches(std::wstring_view name) const {
  std::scoped_lock lock(lock_);
  return !isText_ && EqualsNoCase(label_, name);
}

bool XMLNodeImpl::SetName(std::wstring_view name) {
  {
    std::scoped_lock lock(lock_);
    if (isText_ || label_ == name) return false;
    label_ = name;
  }
  if (const XMLNodePtr parent = GetParent()) {
    std::scoped_lock lock(parent->lock_);
    if (const auto position = parent->children_.PositionOf(this)) {
      parent->children_.SetKey(*position, Key());
      parent->MarkChanged();
    }
  }
  return true;
}

std::wstring XMLNodeImpl::GetText() const {
  return isText_ ? Label() : GetTextAt(0).value_or(std::wstring());
}

NullableText XMLNodeImpl::GetTextAt(size_t index) const {
  std::scoped_lock lock(lock_);
  const XMLNodeImpl* child = children_.Find(ChildList::Key::Text().hash, index);
  if (!child) return std::nullopt;
  std::scoped_lock childLock(child->lock_);
  return child->nullLabel_ ? NullableText() : child->label_;
}

void XMLNodeImpl::SetNullableText(const wchar_t* text) {
  ReplaceText(text ? std::optional<std::wstring_view>(text) : std::nullopt);
}

void XMLNodeImpl::ReplaceText(std::optional<std::wstring_view> text) {
  std::scoped_lock lock(lock_);
  XMLNodePtr child = children_.Find(ChildList::Key::Text().hash, 0);
  if (!child) Link(child = CreateTextNode({}), kAtEnd);

  std::scoped_lock childLock(child->lock_);
  child->label_ = text.value_or(L"");
  child->nullLabel_ = !text;
}

void XMLNodeImpl::AppendText(std::wstring_view text) {
  if (text.empty()) return;
  std::scoped_lock lock(lock_);
  if (children_.Count() != 0 && children_.Nodes().back()->isText_) {
    children_.Nodes().back()->ExtendLabel(text);
  } else {
    Link(CreateTextNode(text), kAtEnd);
  }
}

void XMLNodeImpl::Clear() {
  RemoveAllAttributes();
  RemoveAllChildren();

  NamedMap<XMLNodePtr> released;
  std::scoped_lock lock(lock_);
  std::swap(released, objects_);
}

void XMLNodeImpl::TakeContent(XMLNodeImpl& donor) {
  ChildList released;
  std::scoped_lock lock(lock_);
  attributes_ = std::exchange(donor.attributes_, {});
  released = ExchangeChildren(std::exchange(donor.children_, {}));
}

void XMLNodeImpl::SetParent(XMLNodeImpl* parent) {
  std::scoped_lock lock(lock_);
  parent_ = parent;
}

XMLNodePtr XMLNodeImpl::GetParent() const {
  std::scoped_lock lock(lock_);
  return TryRetain(parent_);
}

XMLNodePtr XMLNodeImpl::FindAncestor(std::wstring_view name) const {
  XMLNodePtr node = GetParent();
  while (node && !name.empty() && !node->NameMatches(name)) node = node->GetParent();
  return node;
}

size_t XMLNodeImpl::Depth() const {
  size_t depth = 0;
  for (XMLNodePtr node = GetParent(); node; node = node->GetParent()) ++depth;
  return depth;
}

std::wstring XMLNodeImpl::GetPath(IUnknown* relativeTo) const {
  std::wstring path;
  std::wstring_view separator;
  for (XMLNodePtr node = Self(); !IsEqualObject(node->Unknown(), relativeTo);) {
    XMLNodePtr parent = node->GetParent();
    if (!parent) break;
    path.insert(0, node->GetName().append(separator));
    separator = kPathSeparator;
    node = std::move(parent);
  }
  return path;
}

void XMLNodeImpl::AttachObject(std::wstring_view name, XMLNodePtr node) {
  std::optional<XMLNodePtr> released;
  std::scoped_lock lock(lock_);
  released = objects_.Set(name, std::move(node));
}

XMLNodePtr XMLNodeImpl::FindObjectUp(std::wstring_view name) const {
  for (XMLNodePtr node = Self(); node; node = node->GetParent()) {
    std::scoped_lock lock(node->lock_);
    if (const XMLNodePtr* found = node->objects_.Lookup(name)) return *found;
  }
  return nullptr;
}

}  // namespace zd
