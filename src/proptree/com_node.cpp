// The object that every node is: the IMNode half of its COM front, and its creation.
#include "interfaces/results.h"
#include "platform/com/bstr.h"
#include "proptree/com_attributes.h"
#include "proptree/copy.h"
#include "proptree/descriptions.h"
#include "proptree/xml_reader.h"
#include "proptree/xml_writer.h"

namespace zd {
namespace {

void SetOptionalNode(IMNode** out, const XMLNodePtr& node) {
  if (out) *out = node.As<IMNode>().Detach();
}

class CoXMLNode : public IMAttributesImpl {
 public:
  using Interfaces = InterfaceMap<IMNode, IMAttributes>;
  using XMLNodeImpl::Kind;

  CoXMLNode(Kind kind, std::wstring_view label) : IMAttributesImpl(kind, label) {}

  STDMETHODIMP GetName(BSTR* name) override try {
    RETURN_HR_IF_NULL(E_POINTER, name);
    SetOptionalOut(name, Node().GetName());
    return S_OK;
  }
  CATCH_RETURN()

  STDMETHODIMP SetName(BSTR name) override try {
    RETURN_HR_IF(E_INVALIDARG, TextView(name).empty());
    Node().SetName(name);
    return S_OK;
  }
  CATCH_RETURN()

  STDMETHODIMP GetText(BSTR* text) override try {
    RETURN_HR_IF_NULL(E_POINTER, text);
    SetOptionalText(text, GetTextAt(0));
    return S_OK;
  }
  CATCH_RETURN()

  STDMETHODIMP SetText(BSTR text) override try {
    SetNullableText(text);
    return S_OK;
  }
  CATCH_RETURN()

  STDMETHODIMP GetPath(BSTR* path, IUnknown* relativeTo) override try {
    const std::wstring text = Node().GetPath(relativeTo);
    SetOptionalText(path, text.empty() ? std::nullopt : std::optional(text));
    return S_OK;
  }
  CATCH_RETURN()

  STDMETHODIMP GetParent(IMNode** parent) override {
    RETURN_HR_IF_NULL(E_POINTER, parent);
    SetOptionalNode(parent, Node().GetParent());
    return *parent ? S_OK : S_FALSE;
  }

  STDMETHODIMP Remove() override try {
    const XMLNodePtr parent = Node().GetParent();
    RETURN_HR_IF_NULL(S_FALSE, parent);
    Clear();
    parent->RemoveChild(Node());
    return S_OK;
  }
  CATCH_RETURN()

  STDMETHODIMP GetChildCount(uint32_t* count) override {
    RETURN_HR_IF_NULL(E_POINTER, count);
    *count = static_cast<uint32_t>(CountVisibleChildren());
    return S_OK;
  }

  STDMETHODIMP GetChildAt(int32_t index, BSTR* name, IMNode** child) override try {
    const XMLNodePtr found = GetVisibleChildAt(std::max(index, 0));
    RETURN_HR_IF_NULL(kErrorInvalidIndex, found);
    SetOptionalOut(name, found->GetName());
    SetOptionalNode(child, found);
    return S_OK;
  }
  CATCH_RETURN()

  STDMETHODIMP AddChild(BSTR path, BSTR text, IMNode** child) override try {
    RETURN_HR_IF(E_INVALIDARG, TextView(path).empty());
    const XMLNodePtr added = text ? AddChildAtPath(path, text) : AddChildAtPath(path);
    RETURN_HR_IF_NULL(E_FAIL, added);
    SetOptionalNode(child, added);
    return S_OK;
  }
  CATCH_RETURN()

  STDMETHODIMP GetChild(BSTR path, BOOL create, IMNode** child) override try {
    RETURN_HR_IF(E_INVALIDARG, TextView(path).empty());
    const XMLNodePtr found = create ? EnsureNode(path) : GetNode(path);
    RETURN_HR_IF_NULL(create ? E_INVALIDARG : kErrorNotFound, found);
    SetOptionalNode(child, found);
    return S_OK;
  }
  CATCH_RETURN()

  STDMETHODIMP RemoveChild(BSTR path) override try {
    RETURN_HR_IF(E_INVALIDARG, TextView(path).empty());
    return RemoveNode(path) ? S_OK : S_FALSE;
  }
  CATCH_RETURN()

  STDMETHODIMP RemoveChildren(BOOL alsoAttributes) override {
    RemoveAllChildren();
    return alsoAttributes ? RemoveAllAttributes() : S_OK;
  }

  STDMETHODIMP LoadXML(BSTR text, BOOL takeName) override try {
    const std::wstring name = Node().GetName();
    RETURN_IF_FAILED(ParseXML(Node(), TextView(text)));
    if (!takeName && !name.empty()) Node().SetName(name);
    return S_OK;
  }
  CATCH_RETURN()

  STDMETHODIMP SaveXML(BSTR* text) override try {
    RETURN_HR_IF_NULL(E_POINTER, text);
    SetOptionalOut(text, zd::SaveXML(Node()));
    return S_OK;
  }
  CATCH_RETURN()

  STDMETHODIMP Clone(IMNode** copy) override try {
    RETURN_HR_IF_NULL(E_POINTER, copy);
    SetOptionalNode(copy, CloneNode(Node()));
    return S_OK;
  }
  CATCH_RETURN()

  STDMETHODIMP Reserved40() override { return E_NOTIMPL; }

  STDMETHODIMP GetInheritedAttribute(BSTR name, BSTR* text) override try {
    RETURN_HR_IF_NULL(E_POINTER, text);
    const bool wantsText = TextView(name).empty();
    for (const XMLNodePtr& description : DescriptionChain(Node(), Node().GetName())) {
      const auto item = wantsText ? description->GetTextAt(0) : description->FindNonNullText(name);
      if (item || wantsText) {
        SetOptionalText(text, item);
        return S_OK;
      }
    }
    return S_FALSE;
  }
  CATCH_RETURN()
};

}  // namespace

XMLNodePtr CreateNode(std::wstring_view name) {
  return MakeObject<CoXMLNode>(CoXMLNode::Kind::Element, name);
}

XMLNodePtr CreateTextNode(std::wstring_view text) {
  return MakeObject<CoXMLNode>(CoXMLNode::Kind::Text, text);
}

}  // namespace zd
