// The attributes of a node.
#include "proptree/node.h"
#include "proptree/path.h"

namespace zd {

XMLNodeImpl::AttributePlace XMLNodeImpl::Locate(std::wstring_view path, Missing missing) const {
  const auto [nodes, name] = SplitLastPart(path);
  if (name.empty()) return {};
  return {nodes ? FindNodeByPath(*nodes, missing) : Self(), name};
}

template <class Read>
auto XMLNodeImpl::ReadAttribute(std::wstring_view path, Read read) const {
  std::optional<std::invoke_result_t<Read, XMLAttribute&>> result;
  if (const auto [node, name] = Locate(path, Missing::Stop); node) {
    std::scoped_lock lock(node->lock_);
    if (XMLAttribute* attribute = node->attributes_.Lookup(name)) result.emplace(read(*attribute));
  }
  return result;
}

template <TypedAttribute T>
std::optional<T> XMLNodeImpl::Find(std::wstring_view path) const {
  return ReadAttribute(path, [](XMLAttribute& attribute) { return attribute.As<T>(); });
}

template std::optional<bool> XMLNodeImpl::Find(std::wstring_view) const;
template std::optional<int32_t> XMLNodeImpl::Find(std::wstring_view) const;
template std::optional<uint32_t> XMLNodeImpl::Find(std::wstring_view) const;
template std::optional<int64_t> XMLNodeImpl::Find(std::wstring_view) const;
template std::optional<uint64_t> XMLNodeImpl::Find(std::wstring_view) const;
template std::optional<double> XMLNodeImpl::Find(std::wstring_view) const;
template std::optional<FourCCValue> XMLNodeImpl::Find(std::wstring_view) const;

std::optional<std::wstring> XMLNodeImpl::FindText(std::wstring_view path) const {
  return ReadAttribute(path, [](XMLAttribute& attribute) { return attribute.Text(); });
}

std::optional<NullableText> XMLNodeImpl::FindNullableText(std::wstring_view path) const {
  return ReadAttribute(path, [](XMLAttribute& attribute) { return attribute.TextOrNull(); });
}

NullableText XMLNodeImpl::FindNonNullText(std::wstring_view path) const {
  return FindNullableText(path).value_or(std::nullopt);
}

bool XMLNodeImpl::HasAttribute(std::wstring_view path) const {
  return ReadAttribute(path, [](XMLAttribute&) { return true; }).has_value();
}

std::wstring XMLNodeImpl::Get(std::wstring_view path, std::wstring_view fallback) const {
  std::optional<std::wstring> text = FindText(path);
  return text ? std::move(*text) : std::wstring(fallback);
}

bool XMLNodeImpl::Set(std::wstring_view path, const AttributeValue& value, IfPresent ifPresent) {
  const auto [node, name] = Locate(path, Missing::Create);
  return node && node->SetAttribute(name, value, ifPresent);
}

template <class T>
T XMLNodeImpl::AddToCounter(std::wstring_view path, T delta, CounterOptions options) {
  const auto [node, name] = Locate(path, options.create ? Missing::Create : Missing::Stop);
  if (!node) return -1;

  std::scoped_lock lock(node->lock_);
  XMLAttribute* counter = node->attributes_.Lookup(name);
  if (!counter && !options.create) return -1;

  // Unsigned, so that a counter that runs for long enough wraps.
  using Unsigned = std::make_unsigned_t<T>;
  auto sum = static_cast<T>(static_cast<Unsigned>(counter ? counter->As<T>() : 0) + delta);
  if (options.modulus > 0) sum %= options.modulus;
  if (counter) {
    counter->Assign(sum);
  } else {
    node->AddAttribute(name, sum);
  }
  return sum;
}

int32_t XMLNodeImpl::AddIntByPath(std::wstring_view path, int32_t delta, CounterOptions options) {
  return AddToCounter(path, delta, options);
}

int64_t XMLNodeImpl::AddInt64ByPath(std::wstring_view path, int64_t delta, CounterOptions options) {
  return AddToCounter(path, delta, options);
}

bool XMLNodeImpl::RemoveAttribute(std::wstring_view path) {
  const auto [node, name] = Locate(path, Missing::Stop);
  if (!node) return false;

  std::scoped_lock lock(node->lock_);
  const auto position = node->attributes_.Find(name);
  if (!position) return false;
  node->attributes_.RemoveAt(*position);
  node->MarkChanged();
  return true;
}

size_t XMLNodeImpl::GetAttributeCount() const {
  std::scoped_lock lock(lock_);
  return attributes_.Count();
}

std::optional<NamedNullableText> XMLNodeImpl::GetAttributeAt(size_t index) const {
  std::scoped_lock lock(lock_);
  if (index >= attributes_.Count()) return std::nullopt;
  return NamedNullableText{attributes_.NameAt(index), attributes_.ValueAt(index).TextOrNull()};
}

std::vector<NamedText> XMLNodeImpl::Attributes() const {
  std::scoped_lock lock(lock_);
  std::vector<NamedText> all;
  all.reserve(attributes_.Count());
  for (size_t i = 0; i < attributes_.Count(); ++i) {
    all.push_back({attributes_.NameAt(i), attributes_.ValueAt(i).Text()});
  }
  return all;
}

bool XMLNodeImpl::SetAttribute(std::wstring_view name, const AttributeValue& value,
                               IfPresent ifPresent) {
  std::scoped_lock lock(lock_);
  XMLAttribute* present = attributes_.Lookup(name);
  if (!present) return AddAttribute(name, value);
  if (ifPresent == IfPresent::Keep) return false;
  present->Assign(value);
  return true;
}

bool XMLNodeImpl::InsertAttribute(std::wstring_view name, size_t position,
                                  const AttributeValue& value) {
  std::scoped_lock lock(lock_);
  return position <= attributes_.Count() && AddAttribute(name, value, position);
}

bool XMLNodeImpl::AddAttribute(std::wstring_view name, const AttributeValue& value,
                               size_t position) {
  if (name.empty() || !attributes_.Add(name, XMLAttribute(value))) return false;
  attributes_.MoveLastTo(position);
  MarkChanged();
  return true;
}

void XMLNodeImpl::RemoveAllAttributes() {
  std::scoped_lock lock(lock_);
  attributes_.RemoveAll();
  MarkChanged();
}

void XMLNodeImpl::RemoveAttributesIf(const std::function<bool(std::wstring_view)>& test) {
  std::scoped_lock lock(lock_);
  NamedMap<XMLAttribute> kept;
  for (const auto& [name, value] : attributes_) {
    if (!test(name)) kept.Add(name, value);
  }
  attributes_ = std::move(kept);
  MarkChanged();
}

void XMLNodeImpl::RemoveAttributesExcept(std::span<const std::wstring_view> keep) {
  RemoveAttributesIf([keep](std::wstring_view name) { return !FindInTextList(name, keep); });
}

}  // namespace zd
