#include "framework/props_impl.h"

#include "foundation/text.h"
#include "framework/module_props.h"
#include "interfaces/results.h"
#include "platform/com/bstr.h"
#include "platform/com/out.h"
#include "proptree/attribute_text.h"
#include "proptree/com_attributes.h"
#include "proptree/markup.h"
#include "proptree/option_list.h"
#include "proptree/path.h"
#include "proptree/text_match.h"
#include "proptree/xml_reader.h"
#include "proptree/xml_writer.h"

#include <algorithm>

namespace zd {
namespace {

constexpr std::wstring_view kAllAttributes = L"_all_props_";
constexpr std::wstring_view kAllNodes = L"_all_nodes_";
constexpr std::wstring_view kDescribedValues = L"_info_";

HRESULT SetWholeTree(XMLNodeImpl& root, std::wstring_view text) {
  const auto holds = [text](wchar_t c) { return FindCharOutsideQuotes(text, c) != text.npos; };
  RETURN_HR_IF(E_INVALIDARG, text.empty());
  if (!holds(L'=')) {
    root.SetText(text);
    return S_OK;
  }
  if (holds(L'<')) return ParseXML(root, text);
  return SetAttributesText(root, text) ? S_OK : E_FAIL;
}

// An attribute that has just been given a node of its name becomes that node's text.
void PromoteAttribute(XMLNodeImpl& root, std::wstring_view path) {
  const auto text = root.FindNullableText(path);
  const XMLNodePtr node = text ? root.GetNode(path) : nullptr;
  if (!node) return;
  node->SetNullableText(*text ? (*text)->c_str() : nullptr);
  root.RemoveAttribute(path);
}

// S_FALSE when an attribute already had that value, and it is not empty.
HRESULT SetNamedValue(XMLNodeImpl& root, std::wstring_view path, const wchar_t* value) {
  if (const XMLNodePtr node = root.GetNode(path)) {
    node->SetNullableText(value);
    return S_OK;
  }
  const std::wstring previous = root.Get(path, L"");
  RETURN_HR_IF(E_INVALIDARG, !root.Set(path, TextValue(value)));
  if (const auto parentPath = SplitLastPart(path).nodes) PromoteAttribute(root, *parentPath);
  const bool comparable = !TextView(value).empty() && !previous.empty();
  return comparable && EqualsInUserLocale(previous, value) ? S_FALSE : S_OK;
}

std::optional<NullableText> FindValue(const XMLNodeImpl& root, std::wstring_view path) {
  if (path.empty()) return SaveXML(root);
  if (auto text = FindModuleProperty(path)) return *text;
  if (auto text = root.FindNullableText(path)) return text;

  const XMLNodePtr node = root.GetNode(path);
  if (!node) return std::nullopt;
  std::wstring text = node->GetText();
  return text.empty() ? GetAttributesXML(*node) : text;
}

std::optional<std::wstring> OptionAt(const XMLNodeImpl& root, BSTR name, size_t index) {
  const std::vector<std::wstring> options = OptionsOf(root, TextView(name));
  return index < options.size() ? std::optional(options[index]) : std::nullopt;
}

}  // namespace

HRESULT IMPropsImpl::OnPropsChanged(std::wstring_view, std::wstring_view) { return S_OK; }

HRESULT IMPropsImpl::SetProperty(BSTR name, BSTR value) try {
  const std::wstring_view path = TextView(name);
  const std::wstring_view text = TextView(value);

  std::scoped_lock lock(propsLock_);
  const HRESULT stored =
      path.empty() ? SetWholeTree(*root_, text) : SetNamedValue(*root_, path, value);
  RETURN_IF_FAILED(stored);
  RETURN_HR_IF(S_FALSE, stored == S_FALSE && skipUnchanged_);
  return OnPropsChanged(path, text);
}
CATCH_RETURN()

HRESULT IMPropsImpl::GetProperty(BSTR name, BSTR* value) try {
  RETURN_HR_IF_NULL(E_POINTER, value);
  std::shared_lock lock(propsLock_);
  const auto text = FindValue(*root_, TextView(name));
  RETURN_HR_IF_NULL(S_FALSE, text);
  SetOptionalText(value, *text);
  return S_OK;
}
CATCH_RETURN()

HRESULT IMPropsImpl::GetPropertyCount(BSTR path, int32_t* count) try {
  RETURN_HR_IF_NULL(E_POINTER, count);
  std::scoped_lock lock(propsLock_);
  const XMLNodePtr node = root_->GetNode(TextView(path));
  RETURN_HR_IF_NULL(E_INVALIDARG, node);
  *count = static_cast<int32_t>(listing_.Count(*node));
  return S_OK;
}
CATCH_RETURN()

HRESULT IMPropsImpl::GetPropertyAt(BSTR path, int32_t index, BSTR* name, BSTR* value,
                                   BOOL* isNode) try {
  std::scoped_lock lock(propsLock_);
  SetOptional(isNode, FALSE);
  const XMLNodePtr node = root_->GetNode(TextView(path));
  if (!node) {
    return EqualsNoCase(path, kDescribedValues) ? GetDescribedValueAt(index, value) : E_INVALIDARG;
  }

  RETURN_HR_IF(kErrorInvalidIndex, index < 0);
  const auto entry = listing_.At(*node, index);
  RETURN_HR_IF_NULL(kErrorInvalidIndex, entry);
  SetOptionalOut(name, entry->name);
  SetOptionalText(value, entry->value);
  SetOptional(isNode, entry->isNode);
  return S_OK;
}
CATCH_RETURN()

HRESULT IMPropsImpl::GetDescribedValueAt(int32_t index, BSTR* value) const {
  const auto attributes = root_.As<IMAttributes>();
  Bstr described;
  attributes->GetInfoAt(index, described.Put());
  RETURN_HR_IF(E_INVALIDARG, described.View().empty());
  if (const auto text = root_->FindNullableText(described.View())) SetOptionalText(value, *text);
  return S_OK;
}

HRESULT IMPropsImpl::RemoveProperty(BSTR name) try {
  const std::wstring_view path = TextView(name);
  std::scoped_lock lock(propsLock_);
  if (EqualsNoCase(path, kAllAttributes)) {
    root_->RemoveAllAttributes();
  } else if (EqualsNoCase(path, kAllNodes)) {
    root_->RemoveAllChildren();
  } else {
    RETURN_HR_IF(E_INVALIDARG, !root_->RemoveAttribute(path) && !root_->RemoveNode(path));
  }
  return S_OK;
}
CATCH_RETURN()

HRESULT IMPropsImpl::GetPropertyInfo(BSTR name, InfoKind kind, BSTR* text) {
  std::shared_lock lock(propsLock_);
  return root_.As<IMAttributes>()->GetAttributeInfo(name, kind, text);
}

HRESULT IMPropsImpl::GetPropertyOptionCount(BSTR name, int32_t* count) try {
  RETURN_HR_IF_NULL(E_POINTER, count);
  *count = static_cast<int32_t>(OptionsOf(*root_, TextView(name)).size());
  return S_OK;
}
CATCH_RETURN()

HRESULT IMPropsImpl::GetPropertyOptionAt(BSTR name, int32_t index, BSTR* value, BSTR* help) try {
  const auto option = OptionAt(*root_, name, index);
  RETURN_HR_IF_NULL(kErrorInvalidIndex, option);
  SetOptionalOut(value, *option);
  GetOptionHelp(name, *option, help);
  return S_OK;
}
CATCH_RETURN()

HRESULT IMPropsImpl::SetPropertyOptionAt(BSTR name, int32_t index) try {
  const auto option = OptionAt(*root_, name, index);
  RETURN_HR_IF_NULL(kErrorInvalidIndex, option);
  return SetProperty(name, Bstr(*option).Get());
}
CATCH_RETURN()

HRESULT IMPropsImpl::GetPropertyOption(BSTR name, int32_t* index, void*, BSTR* help) try {
  SetOptional(index, -1);
  const auto current = root_->FindNonNullText(TextView(name));
  RETURN_HR_IF_NULL(S_FALSE, current);

  const std::vector<std::wstring> options = OptionsOf(*root_, name);
  const auto found = std::ranges::find_if(
      options, [&](const std::wstring& option) { return EqualsInUserLocale(option, *current); });
  if (found != options.end()) SetOptional(index, static_cast<int32_t>(found - options.begin()));
  GetOptionHelp(name, *current, help);
  return S_OK;
}
CATCH_RETURN()

void IMPropsImpl::GetOptionHelp(std::wstring_view name, std::wstring_view option,
                                BSTR* help) const {
  if (!help || option.empty()) return;
  if (const XMLNodePtr node = SelectFrom(*root_, name, option)) {
    SetOptionalText(help, node->GetTextAt(0));
  }
}

}  // namespace zd
