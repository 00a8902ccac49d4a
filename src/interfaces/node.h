// A node of a property tree. Paths have "::" between their parts, and any thread may call. Out
// arguments marked ? may be null.
#pragma once

#include "props.h"

namespace zd {

// What becomes of the attributes that a node has when others are brought in.
enum class MergeMode : int32_t { KeepExisting, Overwrite, ClearFirst };

}  // namespace zd

ZD_INTERFACE(IMAttributes, IUnknown, "4F366001-473F-4AD5-A5C2-428FE0C8E03E") {
  // count?; S_FALSE when there are none.
  STDMETHOD(GetAttributeCount)(uint32_t* count) = 0;
  // name?, value?
  STDMETHOD(GetAttributeAt)(int32_t index, BSTR* name, BSTR* value) = 0;
  STDMETHOD(RemoveAttribute)(BSTR path) = 0;
  STDMETHOD(RemoveAllAttributes)() = 0;

  // These create the nodes of the path.
  STDMETHOD(SetAttribute)(BSTR path, BSTR value) = 0;
  STDMETHOD(SetAttributeBool)(BSTR path, BOOL value) = 0;
  STDMETHOD(SetAttributeInt)(BSTR path, int32_t value) = 0;
  STDMETHOD(SetAttributeDouble)(BSTR path, double value) = 0;

  // found?, value?; an absent attribute gives S_FALSE and its described default.
  STDMETHOD(GetAttributeOrInfo)(BSTR path, BOOL* found, BSTR* value) = 0;
  STDMETHOD(GetAttribute)(BSTR path, BSTR* value) = 0;
  STDMETHOD(GetAttributeInt)(BSTR path, int32_t* value) = 0;
  STDMETHOD(GetAttributeBool)(BSTR path, BOOL* value) = 0;
  STDMETHOD(GetAttributeDouble)(BSTR path, double* value) = 0;

  // S_FALSE when the text set something, S_OK when it set nothing.
  STDMETHOD(SetAttributesText)(BSTR text, zd::MergeMode mode) = 0;
  STDMETHOD(GetAttributesText)(BSTR* text) = 0;
  // A copy that belongs to the caller.
  STDMETHOD(GetAttributes)(IMAttributes** copy) = 0;
  STDMETHOD(SetAttributes)(IMAttributes* source, zd::MergeMode mode) = 0;

  // The attributes that have a description.
  STDMETHOD(GetInfoCount)(int32_t* count) = 0;
  STDMETHOD(GetInfoAt)(int32_t index, BSTR* name) = 0;
  // text?
  STDMETHOD(GetAttributeInfo)(BSTR name, zd::InfoKind kind, BSTR* text) = 0;
  // An item of the description of one value; without an item name, its help text.
  STDMETHOD(SelectFrom)(BSTR name, BSTR value, BSTR item, BSTR* text) = 0;
};

ZD_INTERFACE(IMNode, IMAttributes, "4F366002-473F-4AD5-A5C2-428FE0C8E03E") {
  STDMETHOD(GetName)(BSTR* name) = 0;
  STDMETHOD(SetName)(BSTR name) = 0;
  STDMETHOD(GetText)(BSTR* text) = 0;
  STDMETHOD(SetText)(BSTR text) = 0;
  // path?; from the root, or from the ancestor that is given.
  STDMETHOD(GetPath)(BSTR* path, IUnknown* relativeTo) = 0;
  STDMETHOD(GetParent)(IMNode** parent) = 0;
  // Empties the node and takes it out of its parent.
  STDMETHOD(Remove)() = 0;

  // Texts and descriptions do not count as children here.
  STDMETHOD(GetChildCount)(uint32_t* count) = 0;
  // name?, child?
  STDMETHOD(GetChildAt)(int32_t index, BSTR* name, IMNode** child) = 0;
  // child?; always a new node, also when one has that name.
  STDMETHOD(AddChild)(BSTR path, BSTR text, IMNode** child) = 0;
  // child?
  STDMETHOD(GetChild)(BSTR path, BOOL create, IMNode** child) = 0;
  STDMETHOD(RemoveChild)(BSTR path) = 0;
  STDMETHOD(RemoveChildren)(BOOL alsoAttributes) = 0;

  STDMETHOD(LoadXML)(BSTR text, BOOL takeName) = 0;
  STDMETHOD(SaveXML)(BSTR* text) = 0;
  STDMETHOD(Clone)(IMNode** copy) = 0;
  STDMETHOD(Reserved40)() = 0;
  // An item of the node's own description in the tree-wide description root.
  STDMETHOD(GetInheritedAttribute)(BSTR name, BSTR* text) = 0;
};
