// The processes that read from a source, and the watchdog that notices when one has ended.
#pragma once

#include "foundation/worker_thread.h"

#include <map>
#include <optional>

namespace zd {

// Answers as the client-process methods of IZDSource_I do. The watchdog starts with the first
// registration and ends for good at its first check that finds no client.
class ClientProcesses {
 public:
  ~ClientProcesses() { watchdog_.Stop(); }

  HRESULT Add(uint32_t processId);
  HRESULT Remove(uint32_t processId);
  HRESULT Check(HANDLE* clientsGone);

 private:
  struct Client {
    UniqueHandle process;  // Empty when it could not be opened, which counts as ended.
    int32_t registrations = 0;
  };

  void ClientWatchdogThread();
  void SignalIfNoneLeft() const;

  SlimLock lock_;
  std::map<uint32_t, Client> clients_;
  std::optional<Event> clientsGone_;
  WorkerThread watchdog_;
};

}  // namespace zd
