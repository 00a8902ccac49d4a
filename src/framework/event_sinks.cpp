/*
 * Files COM event sinks in numbered slots and calls them through IDispatch. Add finds the
 * interface that a sink supports, Insert gives it a slot and a cookie, and Remove unpacks that
 * cookie to find the slot again. One lock guards the lists, while Call works on references copied
 * out one at a time, so the lists can change while an event goes round.
 */
#include "framework/event_sinks.h"

#include "platform/com/variant.h"

#include <olectl.h>

#include <algorithm>

namespace zd {
namespace {

// IObjectEventSink, then IMEvents.
constexpr size_t kCalledPoints[] = {2, 0};

// A cookie is the point in its high word and the slot, counted from 1, in its low word.
constexpr size_t kMostSlots = 0xFFFF;

DWORD Cookie(size_t point, size_t slot) { return MAKELONG(slot + 1, point); }

void Invoke(IDispatch& sink, const NamedEvent& event) {
  // IDispatch takes arguments last to first, so the sink receives channel, name, parameter,
  // object.
  Variant arguments[] = {Variant(event.object.Get()), Variant(event.parameter), Variant(event.name),
                         Variant(event.channel)};
  DISPPARAMS parameters{.rgvarg = arguments, .cArgs = std::size(arguments)};
  Variant result;
  sink.Invoke(kDispIdOnEvent, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters, &result,
              nullptr, nullptr);
}

}  // namespace

HRESULT EventSinks::Add(IUnknown& sink, DWORD& cookie) {
  HRESULT asked = E_NOINTERFACE;
  for (size_t point = 0; point < kPoints.size(); ++point) {
    ComPtr<IDispatch> dispatch;
    asked = sink.QueryInterface(kPoints[point], dispatch.PutVoid());
    if (SUCCEEDED(asked)) return Insert(point, dispatch, cookie);
  }
  return asked == E_NOINTERFACE ? CONNECT_E_CANNOTCONNECT : asked;
}

HRESULT EventSinks::Insert(size_t point, const ComPtr<IDispatch>& sink, DWORD& cookie) try {
  std::scoped_lock lock(lock_);
  Slots& slots = lists_[point];
  // Filling the first empty slot moves no other sink, so cookies already handed out stay valid.
  // With slots 0 and 2 taken at point 0, the new sink gets slot 1 and cookie 0x00000002.
  const size_t slot = std::ranges::find(slots, ComPtr<IDispatch>()) - slots.begin();
  RETURN_HR_IF(CONNECT_E_ADVISELIMIT, slot == kMostSlots);
  if (slot == slots.size()) slots.emplace_back();
  slots[slot] = sink;
  cookie = Cookie(point, slot);
  return S_OK;
} catch (const std::bad_alloc&) {
  return CONNECT_E_ADVISELIMIT;
}

HRESULT EventSinks::Remove(DWORD cookie) {
  const size_t point = HIWORD(cookie);
  const size_t position = LOWORD(cookie);
  // Declared before the lock and so destroyed after it, because a last Release runs the client's
  // code. An empty slot yields null, so removing a sink twice answers CONNECT_E_NOCONNECTION.
  ComPtr<IDispatch> removed;
  std::scoped_lock lock(lock_);
  if (point < lists_.size() && position >= 1 && position <= lists_[point].size()) {
    removed = std::move(lists_[point][position - 1]);
  }
  return removed ? S_OK : CONNECT_E_NOCONNECTION;
}

void EventSinks::Clear() {
  decltype(lists_) removed;
  std::scoped_lock lock(lock_);
  removed.swap(lists_);
}

bool EventSinks::IsEmpty() {
  std::shared_lock lock(lock_);
  return std::ranges::all_of(lists_, [](const Slots& slots) {
    return std::ranges::all_of(slots, [](const auto& sink) { return !sink; });
  });
}

std::vector<EventSinks::Connection> EventSinks::Connections(size_t point) {
  std::vector<Connection> connections;
  for (size_t slot = 0, count = SlotCount(point); slot < count; ++slot) {
    if (auto sink = SinkAt(point, slot)) connections.push_back({sink, Cookie(point, slot)});
  }
  return connections;
}

void EventSinks::Call(const NamedEvent& event) {
  for (const size_t point : kCalledPoints) {
    // Slot by slot, so that a sink which an earlier one has unadvised is not called.
    for (size_t slot = 0, count = SlotCount(point); slot < count; ++slot) {
      if (const auto sink = SinkAt(point, slot)) Invoke(*sink, event);
    }
  }
}

size_t EventSinks::SlotCount(size_t point) {
  std::shared_lock lock(lock_);
  return lists_[point].size();
}

ComPtr<IDispatch> EventSinks::SinkAt(size_t point, size_t slot) {
  std::shared_lock lock(lock_);
  // Call's count may be out of date after a Clear, hence this bounds check. The returned copy
  // keeps the sink alive during its call.
  return slot < lists_[point].size() ? lists_[point][slot] : nullptr;
}

}  // namespace zd
