// The children of a node, and the paths that lead through them.
#include "proptree/node.h"
#include "proptree/path.h"

namespace zd {

XMLNodePtr XMLNodeImpl::FindNodeByPath(std::wstring_view path, Missing missing) const {
  XMLNodePtr node = Self();
  for (PathParts parts(path); !parts.Done();) {
    const std::wstring_view name = parts.Next();
    XMLNodePtr child = node->GetChildByName(name);
    if (!child) {
      // The whole path is measured first, so that a refused one leaves nothing behind.
      if (missing == Missing::Stop || Depth() + SplitNodePath(path).size() > kMaxTreeDepth) {
        return nullptr;
      }
      for (node = node->EnsureChild(name); !parts.Done();) node = node->EnsureChild(parts.Next());
      break;
    }
    node = std::move(child);
  }
  return node;
}

XMLNodePtr XMLNodeImpl::EnsureChild(std::wstring_view name) {
  std::scoped_lock lock(lock_);
  XMLNodePtr child = children_.Find(HashWString(name), 0);
  if (!child) Link(child = CreateNode(name), kAtEnd);
  return child;
}

XMLNodePtr XMLNodeImpl::GetNode(std::wstring_view path) const {
  return path.empty() ? Self() : FindNodeByPath(path, Missing::Stop);
}

XMLNodePtr XMLNodeImpl::EnsureNode(std::wstring_view path) {
  return path.empty() ? Self() : FindNodeByPath(path, Missing::Create);
}

XMLNodePtr XMLNodeImpl::AddChildAtPath(std::wstring_view path,
                                       std::optional<std::wstring_view> text) {
  if (isText_ || Depth() + SplitNodePath(path).size() > kMaxTreeDepth) return nullptr;
  const auto [nodes, name] = SplitLastPart(path);
  const XMLNodePtr parent = nodes ? FindNodeByPath(*nodes, Missing::Create) : Self();
  return parent ? parent->CreateChild(name, text) : nullptr;
}

bool XMLNodeImpl::RemoveNode(std::wstring_view path) {
  const XMLNodePtr node = path.empty() ? nullptr : GetNode(path);
  const XMLNodePtr parent = node ? node->GetParent() : nullptr;
  return parent && parent->RemoveChild(*node);
}

std::vector<XMLNodePtr> XMLNodeImpl::Children() const {
  std::scoped_lock lock(lock_);
  return children_.Nodes();
}

size_t XMLNodeImpl::GetChildCount() const {
  std::scoped_lock lock(lock_);
  return children_.Count();
}

XMLNodePtr XMLNodeImpl::GetChildAt(size_t index) const {
  std::scoped_lock lock(lock_);
  return index < children_.Count() ? children_.Nodes()[index] : nullptr;
}

XMLNodePtr XMLNodeImpl::GetChild(size_t index) const {
  std::scoped_lock lock(lock_);
  if (children_.Count() == 0) return nullptr;
  return children_.Nodes()[std::min(index, children_.Count() - 1)];
}

XMLNodePtr XMLNodeImpl::GetChildByName(std::wstring_view name, size_t occurrence) const {
  const uint64_t hash = HashWString(name);
  std::scoped_lock lock(lock_);
  return children_.Find(hash, occurrence);
}

bool XMLNodeImpl::HasNamedChild() const {
  std::scoped_lock lock(lock_);
  return children_.Count() > children_.CountOf(ChildList::Key::Text().hash);
}

std::vector<XMLNodePtr> XMLNodeImpl::VisibleChildren() const {
  std::vector<XMLNodePtr> visible;
  std::scoped_lock lock(lock_);
  for (const size_t position : children_.Visible()) visible.push_back(children_.Nodes()[position]);
  return visible;
}

size_t XMLNodeImpl::CountVisibleChildren() const {
  std::scoped_lock lock(lock_);
  return children_.Visible().size();
}

XMLNodePtr XMLNodeImpl::GetVisibleChildAt(size_t index) const {
  std::scoped_lock lock(lock_);
  const std::vector<size_t>& visible = children_.Visible();
  return index < visible.size() ? children_.Nodes()[visible[index]] : nullptr;
}

XMLNodePtr XMLNodeImpl::CreateChild(std::wstring_view name, std::optional<std::wstring_view> text,
                                    size_t position) {
  XMLNodePtr child = CreateNode(name);
  if (text) child->SetText(*text);
  std::scoped_lock lock(lock_);
  Link(child, position);
  return child;
}

bool XMLNodeImpl::AddChild(const XMLNodePtr& child, size_t position) {
  if (!child) return false;
  for (XMLNodePtr above = Self(); above; above = above->GetParent()) {
    if (above == child) return false;
  }
  if (const XMLNodePtr oldParent = child->GetParent()) oldParent->RemoveChild(*child);
  std::scoped_lock lock(lock_);
  Link(child, position);
  return true;
}

bool XMLNodeImpl::RemoveChild(const XMLNodeImpl& child) {
  XMLNodePtr released;
  std::scoped_lock lock(lock_);
  if (const auto position = children_.PositionOf(&child)) released = Unlink(*position);
  return static_cast<bool>(released);
}

bool XMLNodeImpl::RemoveChildAt(size_t index) {
  const XMLNodePtr child = GetChildAt(index);
  return child && RemoveChild(*child);
}

void XMLNodeImpl::RemoveAllChildren() {
  ChildList released;
  std::scoped_lock lock(lock_);
  released = ExchangeChildren({});
}

void XMLNodeImpl::Link(const XMLNodePtr& child, size_t position) {
  children_.Insert(position, child->Key(), child);
  child->SetParent(this);
  MarkChanged();
}

XMLNodePtr XMLNodeImpl::Unlink(size_t position) {
  const std::vector<XMLNodePtr>& nodes = children_.Nodes();
  nodes[position]->SetParent(nullptr);
  XMLNodePtr removed = children_.RemoveAt(position);
  MarkChanged();

  if (position > 0 && position < nodes.size() && nodes[position - 1]->isText_ &&
      nodes[position]->isText_) {
    nodes[position - 1]->ExtendLabel(nodes[position]->Label());
    Unlink(position);
  }
  return removed;
}

ChildList XMLNodeImpl::ExchangeChildren(ChildList children) {
  for (const XMLNodePtr& child : children_.Nodes()) child->SetParent(nullptr);
  for (const XMLNodePtr& child : children.Nodes()) child->SetParent(this);
  MarkChanged();
  return std::exchange(children_, std::move(children));
}

}  // namespace zd
