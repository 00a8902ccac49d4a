// Carries events from a source's threads to its sinks, through a window or a thread of its own.
#pragma once

#include "foundation/worker_thread.h"
#include "framework/event_sinks.h"
#include "framework/event_window.h"
#include "platform/com/module.h"

#include <deque>
#include <memory>
#include <optional>

namespace zd {

// A synchronous producer waits for the delivery, for a second at most.
enum class EventDelivery { Queued, Synchronous };

// Delivering an event can release the source's last reference. Whoever delivers therefore shares
// the queue, and with it keeps the module loaded.
class EventQueue : public std::enable_shared_from_this<EventQueue> {
 public:
  static constexpr size_t kMostRecords = 10'000;

  // Stopped at first.
  EventQueue() { stopped_.Set(); }

  EventSinks& Sinks() { return sinks_; }

  // S_FALSE while stopped. A full queue loses its oldest event.
  HRESULT Put(NamedEvent event, EventDelivery delivery);
  void Restart() { stopped_.Reset(); }
  // Ends the producers' waits. What is queued is still delivered.
  void Stop();
  bool IsStopped() const { return stopped_.Wait(0); }

  // From now on the calling thread delivers, unless another thread's window does.
  void OpenWindow();
  // From now on the event thread delivers.
  void CloseWindow();

  // When the source is gone: drops events and sinks, and ends the window and the thread.
  void Shutdown();

 private:
  struct EventRecord {
    NamedEvent event;
    std::shared_ptr<Event> done;  // Only when a producer waits.
  };

  // Under the lock.
  void WakeDelivery();

  std::optional<EventRecord> TakeOldest();
  void DeliverAll();

  ModuleLock moduleLock_;
  EventSinks sinks_;
  Event stopped_{Event::Kind::ManualReset};

  SlimLock lock_;
  std::deque<EventRecord> records_;
  std::unique_ptr<EventWindow> window_;
  WorkerThread thread_;
};

}  // namespace zd
