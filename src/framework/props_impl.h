// IZDProps over an object's property tree. A class derives from it and names it in its map:
//
//   using Interfaces = InterfaceMap<IZDProps, ZDPropsAlias, ...>;
#pragma once

#include "interfaces/props.h"
#include "proptree/node.h"
#include "proptree/node_listing.h"

namespace zd {

using ZDPropsAlias = InterfaceAlias<IZDProps, IID_IZDPropsAlias>;

class IMPropsImpl : public IZDProps {
 public:
  STDMETHOD(SetProperty)(BSTR name, BSTR value) override;
  STDMETHOD(GetProperty)(BSTR name, BSTR* value) override;
  STDMETHOD(GetPropertyCount)(BSTR path, int32_t* count) override;
  STDMETHOD(GetPropertyAt)(BSTR path, int32_t index, BSTR* name, BSTR* value,
                           BOOL* isNode) override;
  STDMETHOD(RemoveProperty)(BSTR name) override;
  STDMETHOD(GetPropertyInfo)(BSTR name, InfoKind kind, BSTR* text) override;
  STDMETHOD(GetPropertyOptionCount)(BSTR name, int32_t* count) override;
  STDMETHOD(GetPropertyOptionAt)(BSTR name, int32_t index, BSTR* value, BSTR* help) override;
  STDMETHOD(SetPropertyOptionAt)(BSTR name, int32_t index) override;
  STDMETHOD(GetPropertyOption)(BSTR name, int32_t* index, void* reserved, BSTR* help) override;

  // The root, which is the same node for the object's whole life. Any thread reads and writes the
  // tree through these two without the props lock, and without the hook being called.
  XMLNodeImpl& Props() const { return *root_; }
  // Created when missing. A client may remove it, so a node that is kept may leave the tree.
  XMLNodePtr GetPropsNode(std::wstring_view path = {}) const { return root_->EnsureNode(path); }

 protected:
  explicit IMPropsImpl(std::wstring_view rootName = L"m-props") : root_(CreateNode(rootName)) {}
  ~IMPropsImpl() = default;

  // Runs under the props lock once the tree holds what a client set, and gives SetProperty its
  // result; a failure undoes nothing. The name is empty when the whole tree was set.
  virtual HRESULT OnPropsChanged(std::wstring_view name, std::wstring_view value);

  // From now on, setting an attribute to the value it has answers S_FALSE without the hook.
  void SkipUnchangedProps() { skipUnchanged_ = true; }

 private:
  HRESULT GetDescribedValueAt(int32_t index, BSTR* value) const;
  void GetOptionHelp(std::wstring_view name, std::wstring_view option, BSTR* help) const;

  const XMLNodePtr root_;
  std::atomic<bool> skipUnchanged_ = false;
  CRWSynchroLiteRW propsLock_;
  NodeListing listing_;  // Under the exclusive props lock.
};

}  // namespace zd
