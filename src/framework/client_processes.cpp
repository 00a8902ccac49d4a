/*
 * Counts registrations per process and signals an event once no client is left. A watchdog thread
 * calls Check every 100 ms, which drops ended processes; calls and watchdog share the map under
 * lock_.
 */
#include "framework/client_processes.h"

#include "interfaces/results.h"
#include "platform/com/out.h"

namespace zd {

HRESULT ClientProcesses::Add(uint32_t processId) {
  std::scoped_lock lock(lock_);
  if (!clientsGone_) {
    // The new thread's first Check waits for the lock held here. Without it, the thread could find
    // no client yet and end at once.
    RETURN_IF_FAILED(watchdog_.Start([this] { ClientWatchdogThread(); }));
    clientsGone_.emplace(Event::Kind::ManualReset);
  }

  Client& client = clients_[processId];
  RETURN_HR_IF(S_FALSE, ++client.registrations > 1);
  client.process = UniqueHandle(OpenProcess(SYNCHRONIZE, FALSE, processId));
  return S_OK;
}

HRESULT ClientProcesses::Remove(uint32_t processId) {
  std::scoped_lock lock(lock_);
  const auto found = clients_.find(processId);
  RETURN_HR_IF(kErrorNotFound, found == clients_.end());
  if (--found->second.registrations == 0) clients_.erase(found);
  SignalIfNoneLeft();
  return S_OK;
}

HRESULT ClientProcesses::Check(HANDLE* clientsGone) {
  std::scoped_lock lock(lock_);
  std::erase_if(clients_, [](const auto& entry) {
    // An empty handle makes the wait fail, which is not a time-out either, so that entry goes too.
    return WaitForSingleObject(entry.second.process.Get(), 0) != WAIT_TIMEOUT;
  });
  SignalIfNoneLeft();
  RETURN_HR_IF(S_FALSE, clients_.empty());
  SetOptional(clientsGone, clientsGone_->Get());
  return S_OK;
}

void ClientProcesses::ClientWatchdogThread() {
  constexpr DWORD kCheckMilliseconds = 100;
  while (Check(nullptr) == S_OK && watchdog_.WaitForWork(kCheckMilliseconds)) {
  }
}

void ClientProcesses::SignalIfNoneLeft() const {
  if (clients_.empty() && clientsGone_) clientsGone_->Set();
}

}  // namespace zd
