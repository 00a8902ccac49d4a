// IZDSideData: the named byte blocks, objects and strings that travel with a packet.
#pragma once

#include "foundation/locks.h"
#include "foundation/named_map.h"
#include "interfaces/packet.h"
#include "platform/com/com_ptr.h"

namespace zd {

class IZDSideDataImpl : public IZDSideData {
 public:
  STDMETHOD(GetDataAt)(int32_t index, BSTR* name, uint32_t* size, void** data) override;
  STDMETHOD(GetData)(const wchar_t* name, uint32_t* size, void** data) override;
  STDMETHOD(SetData)(const wchar_t* name, int32_t size, const void* data) override;
  STDMETHOD(GetObjectAt)(int32_t index, BSTR* name, IUnknown** object) override;
  STDMETHOD(GetObject)(const wchar_t* name, IUnknown** object) override;
  STDMETHOD(SetObject)(const wchar_t* name, IUnknown* object) override;
  STDMETHOD(GetStringAt)(int32_t index, BSTR* name, BSTR* value) override;
  STDMETHOD(GetString)(const wchar_t* name, BSTR* value) override;
  STDMETHOD(SetString)(const wchar_t* name, const wchar_t* value) override;

 protected:
  ~IZDSideDataImpl() = default;

 private:
  struct Block {
    uint32_t size = 0;  // 0 when the bytes are those of a value.
    std::vector<uint8_t> bytes;
  };

  SlimLock lock_;
  NamedMap<Block> blocks_;
  NamedMap<ComPtr<IUnknown>> objects_;
  NamedMap<std::wstring> strings_;
};

}  // namespace zd
