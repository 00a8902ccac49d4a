// Runs a step when a scope is left, unless it was dismissed.
#pragma once

#include <utility>

namespace zd {

template <class Action>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(Action action) : action_(std::move(action)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() {
    if (armed_) action_();
  }

  void Dismiss() { armed_ = false; }

 private:
  Action action_;
  bool armed_ = true;
};

template <class Action>
ScopeExit<Action> OnScopeExit(Action action) {
  return ScopeExit<Action>(std::move(action));
}

}  // namespace zd
