#include "framework/event_queue.h"

#include "foundation/message_wait.h"

namespace zd {
namespace {

constexpr DWORD kLongestWaitMilliseconds = 1000;

}  // namespace

HRESULT EventQueue::Put(NamedEvent event, EventDelivery delivery) {
  std::shared_ptr<Event> done;
  if (delivery == EventDelivery::Synchronous) {
    done = std::make_shared<Event>(Event::Kind::ManualReset);
  }

  {
    EventRecord lost;
    std::scoped_lock lock(lock_);
    RETURN_HR_IF(S_FALSE, IsStopped());
    records_.push_back({std::move(event), done});
    if (records_.size() > kMostRecords) {
      lost = std::move(records_.front());
      records_.pop_front();
    }
    WakeDelivery();
  }

  if (done) {
    // The producer may own the window, and then delivers its event itself.
    const auto keepAlive = shared_from_this();
    const HANDLE handles[] = {done->Get(), stopped_.Get()};
    WaitWithMessagePump(handles, WaitFor::Any, kLongestWaitMilliseconds);
  }
  return S_OK;
}

void EventQueue::Stop() {
  std::scoped_lock lock(lock_);
  stopped_.Set();
  // A restart may follow before the producers have seen the stop.
  for (const EventRecord& record : records_) {
    if (record.done) record.done->Set();
  }
}

void EventQueue::OpenWindow() {
  // Creating and destroying a window can call the host's hooks, so neither happens under the lock.
  std::unique_ptr<EventWindow> window;
  std::unique_lock lock(lock_);
  if (window_ && window_->Exists()) return;
  lock.unlock();

  window = std::make_unique<EventWindow>([link = weak_from_this()] {
    if (const auto queue = link.lock()) queue->DeliverAll();
  });

  lock.lock();
  if (!window_ || !window_->Exists()) window_.swap(window);
  if (!records_.empty()) WakeDelivery();
}

void EventQueue::CloseWindow() {
  std::unique_ptr<EventWindow> closed;
  std::scoped_lock lock(lock_);
  closed = std::move(window_);
  if (closed && !records_.empty()) WakeDelivery();
}

void EventQueue::Shutdown() {
  Stop();
  {
    std::deque<EventRecord> dropped;
    std::scoped_lock lock(lock_);
    dropped.swap(records_);
  }
  CloseWindow();
  sinks_.Clear();
  // A slow sink, or the one that has just released the source, leaves in its own time.
  thread_.Stop({.milliseconds = kLongestWaitMilliseconds});
  thread_.Detach();
}

void EventQueue::WakeDelivery() {
  if (window_ && window_->Exists()) {
    // This fails when the window's thread has too many messages, which then include earlier wakes.
    window_->Wake();
    return;
  }
  thread_.StartIfNotRunning([queue = shared_from_this()] {
    while (queue->thread_.WaitForWork()) queue->DeliverAll();
  });
  thread_.Wake();
}

std::optional<EventQueue::EventRecord> EventQueue::TakeOldest() {
  std::scoped_lock lock(lock_);
  if (records_.empty()) return std::nullopt;
  EventRecord record = std::move(records_.front());
  records_.pop_front();
  return record;
}

void EventQueue::DeliverAll() {
  while (const auto record = TakeOldest()) {
    sinks_.Call(record->event);
    if (record->done) record->done->Set();
  }
}

}  // namespace zd
