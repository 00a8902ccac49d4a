// What a path creates, the same path finds and removes; a refused path creates nothing.
#include "fuzz/proptree/guarded_text.h"
#include "proptree/node.h"

using namespace zd;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::GuardedText text({data, size});
  const std::wstring_view path = text.View();
  const XMLNodePtr root = CreateNode(L"n");

  if (root->Set(path, 7)) {
    fuzz::Require(root->Find<int32_t>(path) == 7 && root->RemoveAttribute(path));
  } else {
    fuzz::Require(root->GetChildCount() == 0);
  }
  fuzz::Require(!root->HasAttribute(path));

  if (const XMLNodePtr node = root->EnsureNode(path); node && node != root) {
    fuzz::Require(node->GetPath() == path && node->Depth() <= kMaxTreeDepth);
    fuzz::Require(root->RemoveNode(path) && !root->GetNode(path));
  }
  return 0;
}
