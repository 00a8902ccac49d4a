// The cards of this machine, under the names that clients see.
#pragma once

#include "decklink/common/card_queries.h"

#include <vector>

namespace zd::decklink {

struct ListedCard {
  std::wstring name;  // The model's, with " (2)", " (3)" and so on for further cards of one model.
  std::wstring model;
  ComPtr<IDeckLink> card;
};

// Those with video connections for this use, in the driver's order. Without a driver the list is
// empty and the failure of CreateDeckLinkIterator is answered.
HRESULT EnumerateDeckLinkDevices(CardUse use, std::vector<ListedCard>& cards);

}  // namespace zd::decklink
