/*
 * Lists the capture cards into one vector and describes them under a device list node, so that a
 * card's position in the vector is also the index clients see. The searches by name and by
 * availability walk that vector through one helper, and the selection is just an index into it.
 * Select must therefore be given kNone or an index that Has accepts.
 */
#include "decklink/capture/card_selection.h"

#include "decklink/common/card_descriptions.h"
#include "foundation/text.h"
#include "framework/device_list_impl.h"

#include <algorithm>

namespace zd::decklink::capture {
namespace {

constexpr std::wstring_view kEntry = L"device";

void DescribeCard(const ListedCard& listed, int32_t index, XMLNodeImpl& entry) {
  entry.Set(kDeviceName, listed.name);
  entry.Set(L"index", index);
  DescribeLineIns(listed.card.Get(), entry);

  // A model X gives the audio name <X Audio>, used for both the audio node and the one device
  // under it.
  const std::wstring audioName = Format(L"<%ws Audio>", listed.model);
  const XMLNodePtr audio = entry.CreateChild(L"audio");
  audio->Set(kDeviceName, audioName);
  audio->CreateChild(kEntry)->Set(kDeviceName, audioName);
}

}  // namespace

HRESULT CardSelection::FillDeviceLists(XMLNodeImpl& list) {
  RETURN_IF_FAILED(EnumerateDeckLinkDevices(CardUse::Capture, cards_));
  for (int32_t i = 0; i < Count(); ++i) DescribeCard(cards_[i], i, *list.CreateChild(kEntry));
  return S_OK;
}

template <class Test>
int32_t CardSelection::FindIf(Test test) const {
  const auto found = std::ranges::find_if(cards_, test);
  return found == cards_.end() ? kNone : static_cast<int32_t>(found - cards_.begin());
}

int32_t CardSelection::Find(std::wstring_view name) const {
  return FindIf([&](const ListedCard& listed) { return EqualsNoCase(listed.name, name); });
}

int32_t CardSelection::FirstFree() const {
  return FindIf([](const ListedCard& listed) {
    return !IsDeckLinkBusy(listed.card.Get(), CardUse::Capture);
  });
}

const ListedCard* CardSelection::Selected() const {
  // The atomic is read once, so a Select(kNone) on another thread can't fall between the test and
  // the lookup.
  const int32_t index = selected_;
  return index == kNone ? nullptr : &cards_[index];
}

IDeckLink* CardSelection::Card() const {
  const ListedCard* listed = Selected();
  return listed ? listed->card.Get() : nullptr;
}

}  // namespace zd::decklink::capture
