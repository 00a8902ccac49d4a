/*
 * Implements both COM enumerators with one template over a fixed vector and a position. Next and
 * Skip move through Advance, which alone computes how far they get; Clone copies the items
 * together with the current position.
 */
#include "framework/connection_enumerators.h"

#include "foundation/auto_obj_base.h"
#include "platform/com/out.h"

#include <algorithm>
#include <span>

namespace zd {
namespace {

// What the caller gets of an item, with a reference of its own.
IConnectionPoint* HandOut(ComPtr<IConnectionPoint> point) { return point.Detach(); }

CONNECTDATA HandOut(EventSinks::Connection connection) {
  return {connection.sink.Detach(), connection.cookie};
}

template <class Interface, class Item>
class Enumerator : public AutoObjBase<Interface> {
 public:
  using Out = decltype(HandOut(std::declval<Item>()));

  explicit Enumerator(std::vector<Item> items, size_t position = 0)
      : items_(std::move(items)), position_(position) {}

  STDMETHODIMP Next(ULONG count, Out* out, ULONG* fetched) override {
    // Cleared first, so that a refused call also reports 0 items.
    SetOptional(fetched, 0);
    RETURN_HR_IF(E_POINTER, !out || (count > 1 && !fetched));
    const std::span<const Item> passed = Advance(count);
    // Runs without the lock: the span points into items_, which is const and so never moves its
    // elements. Each item is copied, and the copy's reference goes to the caller.
    for (const Item& item : passed) *out++ = HandOut(item);
    SetOptional(fetched, static_cast<ULONG>(passed.size()));
    // With 5 items and position 3, asking for 4 hands out 2, answers S_FALSE and leaves the
    // position at 5.
    return passed.size() == count ? S_OK : S_FALSE;
  }

  STDMETHODIMP Skip(ULONG count) override {
    return Advance(count).size() == count ? S_OK : S_FALSE;
  }

  STDMETHODIMP Reset() override {
    std::scoped_lock lock(lock_);
    position_ = 0;
    return S_OK;
  }

  STDMETHODIMP Clone(Interface** copy) override try {
    std::scoped_lock lock(lock_);
    return MakeObject<Enumerator>(items_, position_).CopyTo(copy);
  }
  CATCH_RETURN()

 private:
  std::span<const Item> Advance(size_t count) {
    std::scoped_lock lock(lock_);
    // The position never passes the size, so the subtraction cannot wrap, and at the end the span
    // is empty.
    const auto passed =
        std::span(items_).subspan(position_, std::min(count, items_.size() - position_));
    position_ += passed.size();
    return passed;
  }

  const std::vector<Item> items_;
  SlimLock lock_;
  size_t position_;
};

}  // namespace

ComPtr<IEnumConnectionPoints> MakeEnumerator(std::vector<ComPtr<IConnectionPoint>> points) {
  return MakeObject<Enumerator<IEnumConnectionPoints, ComPtr<IConnectionPoint>>>(std::move(points));
}

ComPtr<IEnumConnections> MakeEnumerator(std::vector<EventSinks::Connection> connections) {
  return MakeObject<Enumerator<IEnumConnections, EventSinks::Connection>>(std::move(connections));
}

}  // namespace zd
