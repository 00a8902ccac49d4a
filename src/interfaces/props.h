// The named properties of an object. A name is a path with "::" between its parts; the empty name
// stands for the whole tree. Out arguments marked ? may be null.
#pragma once

#include "declare.h"

namespace zd {

// The items of a property's description.
enum class InfoKind : int32_t { Description, Type, Default, Values, Min, Max, Dynamic };

}  // namespace zd

ZD_INTERFACE(IZDProps, IUnknown, "4F366720-473F-4AD5-A5C2-428FE0C8E03E") {
  // Without a name the value is XML that replaces the tree, an attribute list, or the root's text.
  STDMETHOD(SetProperty)(BSTR name, BSTR value) = 0;
  // S_FALSE, and the value untouched, when nothing has that name.
  STDMETHOD(GetProperty)(BSTR name, BSTR* value) = 0;
  // The entries of a node are its attributes and then its child nodes.
  STDMETHOD(GetPropertyCount)(BSTR path, int32_t* count) = 0;
  // name?, value?, isNode?
  STDMETHOD(GetPropertyAt)(BSTR path, int32_t index, BSTR* name, BSTR* value, BOOL* isNode) = 0;
  // "_all_props_" stands for every attribute of the root, "_all_nodes_" for every child.
  STDMETHOD(RemoveProperty)(BSTR name) = 0;

  // text?; S_FALSE when the property has no such description.
  STDMETHOD(GetPropertyInfo)(BSTR name, zd::InfoKind kind, BSTR* text) = 0;
  STDMETHOD(GetPropertyOptionCount)(BSTR name, int32_t* count) = 0;
  // value?, help?; the help is untouched when the option has none.
  STDMETHOD(GetPropertyOptionAt)(BSTR name, int32_t index, BSTR* value, BSTR* help) = 0;
  STDMETHOD(SetPropertyOptionAt)(BSTR name, int32_t index) = 0;
  // index?, help?; the index is -1 when the current value is none of the options.
  STDMETHOD(GetPropertyOption)(BSTR name, int32_t* index, void* reserved, BSTR* help) = 0;
};

// The second identifier of the same interface.
inline constexpr IID IID_IZDPropsAlias = zd::MakeGuid("4F366020-473F-4AD5-A5C2-428FE0C8E03E");
