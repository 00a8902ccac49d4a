/*
 * Reads the node's name from the settings on each call, so a new name counts from the next call.
 */
#include "decklink/playout/stat_node.h"

#include "decklink/playout/settings.h"

namespace zd::decklink::playout {

StatNode GetStatNode(XMLNodeImpl& root) {
  const std::wstring name = root.Get(kStatNodeName, L"stat");
  return StatNode(name.empty() ? nullptr : root.EnsureNode(name));
}

}  // namespace zd::decklink::playout
