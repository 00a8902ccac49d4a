// The cards that a live source can capture from, and the one that is selected.
#pragma once

#include "decklink/common/card_list.h"
#include "platform/decklink/input.h"
#include "proptree/node.h"

#include <atomic>

namespace zd::decklink::capture {

// The node of the device list that holds the cards, and of the configuration that names one.
inline constexpr std::wstring_view kVideoList = L"video";

// The list is filled once, before the source is shared. After that any thread may call anything.
class CardSelection {
 public:
  static constexpr int32_t kNone = -1;

  // Lists the cards, and describes each as a child of the node.
  HRESULT FillDeviceLists(XMLNodeImpl& list);

  int32_t Count() const { return static_cast<int32_t>(cards_.size()); }
  bool Has(int32_t index) const { return index >= 0 && index < Count(); }
  const ListedCard& operator[](int32_t index) const { return cards_[index]; }

  // Both answer kNone when there is no such card.
  int32_t Find(std::wstring_view name) const;
  int32_t FirstFree() const;

  void Select(int32_t index) { selected_ = index; }
  int32_t SelectedIndex() const { return selected_; }
  // All three are null while no card is selected.
  const ListedCard* Selected() const;
  IDeckLink* Card() const;
  ComPtr<IDeckLinkInput> Input() const { return Query<IDeckLinkInput>(Card()); }

 private:
  template <class Test>
  int32_t FindIf(Test test) const;

  std::vector<ListedCard> cards_;
  std::atomic<int32_t> selected_ = kNone;
};

}  // namespace zd::decklink::capture
