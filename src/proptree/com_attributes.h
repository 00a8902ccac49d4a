// The IMAttributes half of a node's COM front.
#pragma once

#include "interfaces/node.h"
#include "proptree/node.h"

namespace zd {

// Hands out a copy of a text, or null for none, to a caller who asked for it.
void SetOptionalText(BSTR* out, const std::optional<std::wstring>& text);

class IMAttributesImpl : public XMLNodeImpl, public IMNode {
 public:
  STDMETHOD(GetAttributeCount)(uint32_t* count) override;
  STDMETHOD(GetAttributeAt)(int32_t index, BSTR* name, BSTR* value) override;
  STDMETHOD(RemoveAttribute)(BSTR path) override;
  STDMETHOD(RemoveAllAttributes)() override;
  STDMETHOD(SetAttribute)(BSTR path, BSTR value) override;
  STDMETHOD(SetAttributeBool)(BSTR path, BOOL value) override;
  STDMETHOD(SetAttributeInt)(BSTR path, int32_t value) override;
  STDMETHOD(SetAttributeDouble)(BSTR path, double value) override;
  STDMETHOD(GetAttributeOrInfo)(BSTR path, BOOL* found, BSTR* value) override;
  STDMETHOD(GetAttribute)(BSTR path, BSTR* value) override;
  STDMETHOD(GetAttributeInt)(BSTR path, int32_t* value) override;
  STDMETHOD(GetAttributeBool)(BSTR path, BOOL* value) override;
  STDMETHOD(GetAttributeDouble)(BSTR path, double* value) override;
  STDMETHOD(SetAttributesText)(BSTR text, MergeMode mode) override;
  STDMETHOD(GetAttributesText)(BSTR* text) override;
  STDMETHOD(GetAttributes)(IMAttributes** copy) override;
  STDMETHOD(SetAttributes)(IMAttributes* source, MergeMode mode) override;
  STDMETHOD(GetInfoCount)(int32_t* count) override;
  STDMETHOD(GetInfoAt)(int32_t index, BSTR* name) override;
  STDMETHOD(GetAttributeInfo)(BSTR name, InfoKind kind, BSTR* text) override;
  STDMETHOD(SelectFrom)(BSTR name, BSTR value, BSTR item, BSTR* text) override;

 protected:
  using XMLNodeImpl::XMLNodeImpl;

  // The interface's methods hide the node's own of the same name.
  XMLNodeImpl& Node() { return *this; }
};

}  // namespace zd
