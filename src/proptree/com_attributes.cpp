/*
 * Puts a node's attributes behind COM calls, turning results into HRESULTs and texts into BSTRs
 * that the caller owns. Setters of single values go through Write and typed getters through Read;
 * text getters use FindNullableText, which tells a missing attribute from a null text. The info
 * methods read the descriptions of attributes, and GetAttributeOrInfo falls back on them for a
 * default. Bodies that are a try block end in CATCH_RETURN, which makes an HRESULT of an
 * exception, as none may cross the interface.
 */
#include "proptree/com_attributes.h"

#include "interfaces/results.h"
#include "platform/com/bstr.h"
#include "platform/com/out.h"
#include "proptree/attribute_text.h"
#include "proptree/copy.h"
#include "proptree/descriptions.h"
#include "proptree/path.h"

#include <algorithm>

namespace zd {
namespace {

HRESULT Write(XMLNodeImpl& node, BSTR path, const AttributeValue& value) try {
  return node.Set(TextView(path), value) ? S_OK : E_INVALIDARG;
}
CATCH_RETURN()

template <class T, class Out>
HRESULT Read(const XMLNodeImpl& node, BSTR path, Out* out) try {
  RETURN_HR_IF_NULL(E_POINTER, out);
  // A missing attribute still writes the type's zero value, along with the error.
  const std::optional<T> value = node.Find<T>(TextView(path));
  *out = value.value_or(T());
  return value ? S_OK : kErrorNotFound;
}
CATCH_RETURN()

std::vector<NamedText> ReadAll(IMAttributes& source) {
  uint32_t count = 0;
  source.GetAttributeCount(&count);

  std::vector<NamedText> all;
  for (uint32_t i = 0; i < count; ++i) {
    Bstr name, value;
    // An entry that cannot be read is left out and does not end the copy.
    if (FAILED(source.GetAttributeAt(static_cast<int32_t>(i), name.Put(), value.Put()))) continue;
    all.push_back({std::wstring(TextView(name.Get())), std::wstring(TextView(value.Get()))});
  }
  return all;
}

}  // namespace

void SetOptionalText(BSTR* out, const std::optional<std::wstring>& text) {
  // A null text gives a null BSTR, not an empty one. Detach hands the string over to the caller.
  if (out) *out = text ? Bstr(*text).Detach() : nullptr;
}

HRESULT IMAttributesImpl::GetAttributeCount(uint32_t* count) {
  const size_t present = Node().GetAttributeCount();
  SetOptional(count, static_cast<uint32_t>(present));
  // S_FALSE still passes SUCCEEDED, so callers that care must compare; the count is written in
  // both cases.
  return present == 0 ? S_FALSE : S_OK;
}

HRESULT IMAttributesImpl::GetAttributeAt(int32_t index, BSTR* name, BSTR* value) try {
  const auto attribute = Node().GetAttributeAt(index);
  RETURN_HR_IF_NULL(kErrorInvalidIndex, attribute);
  SetOptionalOut(name, attribute->name);
  SetOptionalText(value, attribute->text);
  return S_OK;
}
CATCH_RETURN()

HRESULT IMAttributesImpl::RemoveAttribute(BSTR path) {
  return Node().RemoveAttribute(TextView(path)) ? S_OK : kErrorNotFound;
}

HRESULT IMAttributesImpl::RemoveAllAttributes() {
  Node().RemoveAllAttributes();
  return S_OK;
}

HRESULT IMAttributesImpl::SetAttribute(BSTR path, BSTR value) {
  return Write(Node(), path, TextValue(value));
}

HRESULT IMAttributesImpl::SetAttributeBool(BSTR path, BOOL value) {
  // BOOL is an int; the comparison makes it a bool, so the text becomes "true" or "false" and not
  // a number.
  return Write(Node(), path, value != FALSE);
}

HRESULT IMAttributesImpl::SetAttributeInt(BSTR path, int32_t value) {
  return Write(Node(), path, value);
}

HRESULT IMAttributesImpl::SetAttributeDouble(BSTR path, double value) {
  return Write(Node(), path, value);
}

HRESULT IMAttributesImpl::GetAttributeOrInfo(BSTR path, BOOL* found, BSTR* value) try {
  const auto text = FindNullableText(TextView(path));
  SetOptional(found, text.has_value());
  if (!text) {
    // The result of this call is dropped: S_FALSE says only that the attribute is missing. Where
    // it has no description, value is not written.
    GetAttributeInfo(path, InfoKind::Default, value);
    return S_FALSE;
  }
  SetOptionalText(value, *text);
  return S_OK;
}
CATCH_RETURN()

HRESULT IMAttributesImpl::GetAttribute(BSTR path, BSTR* value) try {
  RETURN_HR_IF_NULL(E_POINTER, value);
  const auto text = FindNullableText(TextView(path));
  // Tests whether the attribute exists; one with a null text passes and gives a null BSTR with
  // S_OK.
  RETURN_HR_IF_NULL(kErrorNotFound, text);
  SetOptionalText(value, *text);
  return S_OK;
}
CATCH_RETURN()

HRESULT IMAttributesImpl::GetAttributeInt(BSTR path, int32_t* value) {
  return Read<int32_t>(Node(), path, value);
}

HRESULT IMAttributesImpl::GetAttributeBool(BSTR path, BOOL* value) {
  return Read<bool>(Node(), path, value);
}

HRESULT IMAttributesImpl::GetAttributeDouble(BSTR path, double* value) {
  return Read<double>(Node(), path, value);
}

HRESULT IMAttributesImpl::SetAttributesText(BSTR text, MergeMode mode) try {
  RETURN_HR_IF_NULL(E_INVALIDARG, text);
  return zd::SetAttributesText(Node(), text, {.mode = mode}) ? S_FALSE : S_OK;
}
CATCH_RETURN()

HRESULT IMAttributesImpl::GetAttributesText(BSTR* text) try {
  RETURN_HR_IF_NULL(E_POINTER, text);
  SetOptionalOut(text, GetAttributesXML(Node()));
  return S_OK;
}
CATCH_RETURN()

HRESULT IMAttributesImpl::GetAttributes(IMAttributes** copy) try {
  RETURN_HR_IF_NULL(E_POINTER, copy);
  const XMLNodePtr node = CreateNode(L"m_attributes");
  MergeAttributes(Node(), *node, MergeMode::KeepExisting);
  return node.As<IMAttributes>().CopyTo(copy);
}
CATCH_RETURN()

HRESULT IMAttributesImpl::SetAttributes(IMAttributes* source, MergeMode mode) try {
  RETURN_HR_IF_NULL(E_INVALIDARG, source);
  // The source may be this node, so it is read before anything is removed.
  const std::vector<NamedText> attributes = ReadAll(*source);
  if (mode == MergeMode::ClearFirst) Node().RemoveAllAttributes();

  const auto ifPresent = mode == MergeMode::KeepExisting ? IfPresent::Keep : IfPresent::Replace;
  for (const auto& [path, text] : attributes) {
    // An attribute is set only where the node on its path is found. Others are skipped, and the
    // result is S_OK all the same.
    const auto nodes = SplitLastPart(path).nodes;
    if (!nodes || (nodes->empty() ? GetChildByName({}) : GetNode(*nodes))) {
      Set(path, text, ifPresent);
    }
  }
  return S_OK;
}
CATCH_RETURN()

HRESULT IMAttributesImpl::GetInfoCount(int32_t* count) try {
  RETURN_HR_IF_NULL(E_POINTER, count);
  *count = 0;
  // A name described in two lists counts twice, which matches the numbering in GetInfoAt.
  for (const XMLNodePtr& description : FindAttributesInfo(Node()).descriptions) {
    *count += static_cast<int32_t>(description->CountVisibleChildren());
  }
  return *count == 0 ? S_FALSE : S_OK;
}
CATCH_RETURN()

HRESULT IMAttributesImpl::GetInfoAt(int32_t index, BSTR* name) try {
  // Must come before the conversion to size_t, where -1 would be a huge position.
  RETURN_HR_IF(E_INVALIDARG, index < 0);
  RETURN_HR_IF_NULL(E_POINTER, name);

  auto [descriptions, fromRoot] = FindAttributesInfo(Node());
  // The parent's entries are numbered before the node's own.
  if (!fromRoot) std::ranges::reverse(descriptions);

  size_t position = index;
  for (const XMLNodePtr& description : descriptions) {
    if (const XMLNodePtr entry = description->GetVisibleChildAt(position)) {
      SetOptionalOut(name, entry->GetName());
      return S_OK;
    }
    // With lists of 2 and 3 entries, index 3 misses the first list, becomes 1 and takes the second
    // entry of the other.
    position -= description->CountVisibleChildren();
  }
  // The position is 0 here just for the index right after the last entry: with 5 entries, 5 gives
  // kErrorNotFound and 6 kErrorInvalidIndex. With fromRoot both give kErrorInvalidIndex.
  return position == 0 && !fromRoot ? kErrorNotFound : kErrorInvalidIndex;
}
CATCH_RETURN()

HRESULT IMAttributesImpl::GetAttributeInfo(BSTR name, InfoKind kind, BSTR* text) try {
  RETURN_HR_IF(E_INVALIDARG, TextView(name).empty());
  RETURN_HR_IF(E_INVALIDARG, kind < InfoKind::Description || kind > InfoKind::Dynamic);
  const AttributeInfo info = FindAttributeInfo(Node(), name);
  // Leaves text untouched, while an entry that lacks the item sets it to null below; both give
  // S_FALSE.
  RETURN_HR_IF_NULL(S_FALSE, info.entry);

  const auto item = info.Item(kind);
  SetOptionalText(text, item);
  return item ? S_OK : S_FALSE;
}
CATCH_RETURN()

HRESULT IMAttributesImpl::SelectFrom(BSTR name, BSTR value, BSTR item, BSTR* text) try {
  RETURN_HR_IF(E_INVALIDARG, TextView(name).empty() || TextView(value).empty());
  // The method of the same name hides the function, so zd:: is needed.
  const XMLNodePtr option = zd::SelectFrom(Node(), name, value);
  RETURN_HR_IF_NULL(S_FALSE, option);
  // Checked after the search, so a missing option gives S_FALSE even when text is null.
  RETURN_HR_IF_NULL(E_POINTER, text);
  SetOptionalText(text,
                  TextView(item).empty() ? option->GetTextAt(0) : option->FindNonNullText(item));
  return S_OK;
}
CATCH_RETURN()

}  // namespace zd
