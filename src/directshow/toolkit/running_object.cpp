#include "directshow/toolkit/running_object.h"

#include "foundation/text.h"

namespace zd {

HRESULT RunningObjectEntry::RegisterGraphInRot(IUnknown* graph) {
  RevokeGraphFromRot();
  const auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(graph));
  const std::wstring name = Format(L"FilterGraph %08x pid %08x", address, GetCurrentProcessId());
  ComPtr<IMoniker> moniker;
  RETURN_IF_FAILED(CreateItemMoniker(L"!", name.c_str(), moniker.Put()));
  RETURN_IF_FAILED(GetRunningObjectTable(0, table_.Put()));
  return table_->Register(ROTFLAGS_REGISTRATIONKEEPSALIVE, graph, moniker.Get(), &cookie_);
}

void RunningObjectEntry::RevokeGraphFromRot() {
  if (cookie_ != 0) table_->Revoke(std::exchange(cookie_, 0));
}

}  // namespace zd
