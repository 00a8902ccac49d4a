#include "foundation/activation_scope.h"

#include "interfaces/results.h"
#include "platform/com/module.h"
#include "platform/com/scope_exit.h"

namespace zd {

ActivationScope::~ActivationScope() {
  if (!context_) return;
  DeactivateActCtx(0, cookie_);
  ReleaseActCtx(context_);
}

HRESULT ActivationScope::ActivateModuleManifest(std::wstring path) {
  RETURN_HR_IF(S_FALSE, context_);
  if (path.empty()) path = ModulePath(nullptr) + L".manifest";
  RETURN_HR_IF(kErrorFileNotFound, GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES);

  const ACTCTXW request{.cbSize = sizeof request, .lpSource = path.c_str()};
  const HANDLE context = CreateActCtxW(&request);
  RETURN_HR_IF(E_INVALIDARG, context == INVALID_HANDLE_VALUE);
  auto undo = OnScopeExit([&] { ReleaseActCtx(context); });

  RETURN_LAST_ERROR_IF(!ActivateActCtx(context, &cookie_));
  context_ = context;
  undo.Dismiss();
  return S_OK;
}

}  // namespace zd
