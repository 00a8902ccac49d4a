// The receiver that a sink filter gets when its user names none. It discards what it is given.
#pragma once

#include "framework/props_impl.h"
#include "interfaces/core_objects.h"
#include "interfaces/receiver.h"

namespace zd::core {

class DefaultReceiver : public ComObjectRoot,
                        public IMReceiver_I,
                        public IDefaultReceiver,
                        public IMPropsImpl {
 public:
  using Interfaces =
      InterfaceMap<IMReceiver_I, IDefaultReceiver, IZDProps, ZDPropsAlias, FreeThreadedMarshaler>;

  STDMETHODIMP Reserved3() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved4() override { return E_NOTIMPL; }
  STDMETHODIMP Open(uint32_t) override { return open_.exchange(true) ? S_FALSE : S_OK; }
  STDMETHODIMP Close() override { return open_.exchange(false) ? S_OK : S_FALSE; }

  STDMETHODIMP Receive(BSTR, IUnknown*, IUnknown*) override { return Accept(); }
  STDMETHODIMP EndOfInput(BSTR, IUnknown*, uint32_t) override { return Accept(); }
  STDMETHODIMP FlushInput(BSTR, IUnknown*, BOOL) override { return Accept(); }

 private:
  HRESULT Accept() const { return open_ ? S_OK : E_UNEXPECTED; }

  std::atomic<bool> open_ = false;
};

}  // namespace zd::core
