// Whatever a text sets is written in a form that reads back the same.
#include "fuzz/proptree/guarded_text.h"
#include "proptree/attribute_text.h"

using namespace zd;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::GuardedText text({data, size});
  for (const bool paths : {true, false}) {
    const XMLNodePtr node = CreateNode(L"n");
    const bool any = SetAttributesText(*node, text.View(), {.paths = paths, .bareNames = !paths});
    // The result must be true exactly when the node gained an attribute or a child.
    fuzz::Require(any == (node->GetAttributeCount() + node->GetChildCount() != 0));

    const std::wstring written = GetAttributesXML(*node);
    const XMLNodePtr again = CreateNode(L"n");
    SetAttributesText(*again, written, {.paths = false});
    // Compares the two written forms, not the original text, which may spell the same attributes
    // differently.
    fuzz::Require(GetAttributesXML(*again) == written);
  }
  return 0;
}
