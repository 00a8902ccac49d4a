#include "decklink/playout/described_packets.h"

#include "proptree/xml_reader.h"

namespace zd::decklink::playout {

int WriteDescribedPackets(std::wstring_view xml, V210Line line, int offset) {
  const XMLNodePtr root = CreateNode(L"fake");
  if (FAILED(ParseXML(*root, xml))) return 0;

  int written = 0;
  for (const XMLNodePtr& packet :
       root->NameMatches(L"packet") ? std::vector{root} : root->VisibleChildren()) {
    const std::wstring data = packet->GetText();
    const int start = packet->Get<int32_t>(L"offset", offset);
    offset = AncPacketFromDescription(line,
                                      {.did = packet->Get<uint32_t>(L"DID", 0),
                                       .sdid = packet->Get<int32_t>(L"SDID", 0),
                                       .dbn = packet->Get<int32_t>(L"DBN", 0),
                                       .hexData = data},
                                      start);
    written += offset != start;
  }
  return written;
}

}  // namespace zd::decklink::playout
