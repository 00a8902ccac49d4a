// Any text is read or refused, and a refused one changes nothing.
#include "fuzz/proptree/guarded_text.h"
#include "proptree/copy.h"
#include "proptree/xml_reader.h"
#include "proptree/xml_writer.h"

using namespace zd;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::GuardedText text({data, size});
  for (const XMLScope scope : {XMLScope::Element, XMLScope::Content}) {
    const XMLNodePtr node = CreateNode(L"n");
    // Gives the tree some content, so that a refused text that damaged it would show against
    // `before`.
    node->Set(L"child::a", 1);
    const std::wstring before = SaveXML(*node);

    size_t consumed = 0;
    const bool refused = FAILED(ParseXML(*node, text.View(), scope, &consumed));
    const std::wstring after = SaveXML(*node);
    // The guarded text holds one character per input byte, so size is also the limit for consumed
    // characters.
    fuzz::Require(refused ? after == before : consumed <= size);
    fuzz::Require(SaveXML(*CloneNode(*node)) == after);
    // The result is dropped; this layout just has to be written without crashing.
    SaveXML(*node, XMLLayout::RichText);
  }
  return 0;
}
