#include "decklink/common/card_list.h"

#include "foundation/text.h"
#include "framework/unique_name.h"
#include "platform/decklink/loader.h"

#include <algorithm>

namespace zd::decklink {
namespace {

// Without regard to case, since that is how a card is looked up by its name.
auto TakenNamesNoCase(const std::vector<ListedCard>& cards) {
  return [&cards](const std::wstring& name) {
    return std::ranges::any_of(
        cards, [&](const ListedCard& listed) { return EqualsNoCase(listed.name, name); });
  };
}

}  // namespace

HRESULT EnumerateDeckLinkDevices(CardUse use, std::vector<ListedCard>& cards) {
  cards.clear();
  ComPtr<IDeckLinkIterator> iterator;
  RETURN_IF_FAILED(CreateDeckLinkIterator(iterator.Put()));

  const auto connections =
      use == CardUse::Capture ? Attribute::VideoInputs : Attribute::VideoOutputs;
  for (ComPtr<IDeckLink> card; iterator->Next(card.Put()) == S_OK;) {
    if (ReadAttribute(card.Get(), connections).value_or(0) == 0) continue;
    const auto isCard = [&](const ListedCard& listed) {
      return IsEqualObject(listed.card.Get(), card.Get());
    };
    if (std::ranges::any_of(cards, isCard)) continue;

    const std::wstring model = GetDeckLinkModelName(card.Get()).model;
    cards.push_back({UniqueName(model, TakenNamesNoCase(cards)), model, card});
  }
  return S_OK;
}

}  // namespace zd::decklink
