// What a simulator was asked to do, and the failures that a test has planted in it.
#pragma once

#include "foundation/locks.h"

#include <climits>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Opens a simulated method: logs it with its numeric arguments, and returns a planted failure.
#define SIMULATED_CALL(log, name, ...)                                                    \
  do {                                                                                    \
    if (const HRESULT planted = (log).Record(name, ::zd::sim::ArgumentList(__VA_ARGS__)); \
        planted != S_OK) {                                                                \
      return planted;                                                                     \
    }                                                                                     \
  } while (false)

namespace zd::sim {

using Arguments = std::vector<int64_t>;

template <class... Values>
Arguments ArgumentList(Values... values) {
  return {static_cast<int64_t>(values)...};
}

struct Failure {
  static constexpr int kAlways = INT_MAX;

  HRESULT result = E_FAIL;
  int after = 0;  // Calls that still succeed first.
  int times = kAlways;
  Arguments when;  // Only calls whose arguments begin with these are concerned.
};

// Safe on any thread. Counts every call but keeps only the latest of each name, so that memory
// stays flat however long a simulator runs.
class CallLog {
 public:
  static constexpr size_t kKeptPerName = 256;

  // For the simulator, outside its own locks: S_OK, or what the call must answer without acting.
  HRESULT Record(std::string_view name, Arguments arguments = {});

  // Replaces any failure planted under the name.
  void Fail(std::string_view name, const Failure& failure = {});
  void Mend(std::string_view name) { Fail(name, {.times = 0}); }
  // Runs on the caller's thread at the start of each such call; a test may block there.
  void OnCall(std::string_view name, std::function<void()> action);

  int64_t Count(std::string_view name) const;
  // Oldest first.
  std::vector<Arguments> Calls(std::string_view name) const;
  // The order in which calls of these names (of all names when empty) came.
  std::vector<std::string> Order(const std::vector<std::string>& names = {}) const;

  // Forgets the calls; failures and actions stay.
  void Clear();

 private:
  struct Call {
    int64_t serial;
    Arguments arguments;
  };
  struct Entry {
    int64_t count = 0;
    std::deque<Call> latest;
    Failure failure{.times = 0};
    std::function<void()> action;
  };

  Entry& EntryFor(std::string_view name);

  mutable SlimLock lock_;
  std::map<std::string, Entry, std::less<>> entries_;
  int64_t serial_ = 0;
};

}  // namespace zd::sim
