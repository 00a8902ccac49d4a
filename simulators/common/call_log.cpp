/*
 * Counts calls by name, keeps the latest of each, and decides whether a call must fail. Record
 * does this under the exclusive lock and runs the test's action after releasing it; the queries
 * read the same entries under a shared lock.
 */
#include "simulators/common/call_log.h"

#include <algorithm>

namespace zd::sim {
namespace {

// Only concerned calls use up after and times, and after goes first: with after 2 and times 1, two
// calls succeed, the third fails and the fourth succeeds.
HRESULT Strike(Failure& failure, const Arguments& arguments) {
  // The planted arguments must be used up by the comparison: {3} concerns {3, 7} but not {7, 3},
  // and an empty list concerns every call.
  const bool concerned = std::ranges::mismatch(failure.when, arguments).in1 == failure.when.end();
  if (failure.times == 0 || !concerned) return S_OK;
  if (failure.after > 0) {
    --failure.after;
    return S_OK;
  }
  if (failure.times != Failure::kAlways) --failure.times;
  return failure.result;
}

}  // namespace

HRESULT CallLog::Record(std::string_view name, Arguments arguments) {
  std::unique_lock lock(lock_);
  Entry& entry = EntryFor(name);
  const HRESULT result = Strike(entry.failure, arguments);
  ++entry.count;
  if (entry.latest.size() == kKeptPerName) entry.latest.pop_front();
  entry.latest.push_back({serial_++, std::move(arguments)});
  // Copied so that it can run unlocked, as an action may block or use this log. The result is
  // settled by then, so a Fail inside the action affects only later calls.
  const std::function<void()> action = entry.action;
  lock.unlock();

  if (action) action();
  return result;
}

void CallLog::Fail(std::string_view name, const Failure& failure) {
  std::scoped_lock lock(lock_);
  EntryFor(name).failure = failure;
}

void CallLog::OnCall(std::string_view name, std::function<void()> action) {
  std::scoped_lock lock(lock_);
  EntryFor(name).action = std::move(action);
}

int64_t CallLog::Count(std::string_view name) const {
  std::shared_lock lock(lock_);
  const auto found = entries_.find(name);
  return found == entries_.end() ? 0 : found->second.count;
}

std::vector<Arguments> CallLog::Calls(std::string_view name) const {
  std::shared_lock lock(lock_);
  std::vector<Arguments> calls;
  if (const auto found = entries_.find(name); found != entries_.end()) {
    for (const Call& call : found->second.latest) calls.push_back(call.arguments);
  }
  return calls;
}

std::vector<std::string> CallLog::Order(const std::vector<std::string>& names) const {
  std::shared_lock lock(lock_);
  // Serials run across all names, so sorting by them restores the order of arrival. Calls already
  // dropped from a full entry are missing.
  std::map<int64_t, std::string> bySerial;
  for (const auto& [name, entry] : entries_) {
    if (!names.empty() && std::ranges::find(names, name) == names.end()) continue;
    for (const Call& call : entry.latest) bySerial[call.serial] = name;
  }
  std::vector<std::string> order;
  order.reserve(bySerial.size());
  for (auto& [serial, name] : bySerial) order.push_back(std::move(name));
  return order;
}

void CallLog::Clear() {
  std::scoped_lock lock(lock_);
  for (auto& [name, entry] : entries_) {
    entry.count = 0;
    entry.latest.clear();
  }
}

// Callers need the exclusive lock, as this may insert. The reference outlasts later insertions,
// because std::map does not move its nodes.
CallLog::Entry& CallLog::EntryFor(std::string_view name) {
  const auto found = entries_.find(name);
  return found != entries_.end() ? found->second : entries_[std::string(name)];
}

}  // namespace zd::sim
