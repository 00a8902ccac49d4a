/*
 * Moves a DirectShow graph between stopped, paused and running, and waits for changes that the
 * graph finishes in its own time. SetState reads the present state with GetState, issues Pause,
 * Run or Stop, and has WaitForState watch a call that answered S_FALSE; one Deadline covers all
 * these waits. The state calls work on a reference taken through Current, so none of them runs
 * under the lock. Attach and Release take the guard themselves and give up when it is busy, while
 * the state calls leave the guard to their caller.
 */
#include "directshow/graph/media_control.h"

#include "foundation/message_wait.h"

#include <vfwmsgs.h>

namespace zd {
namespace {

// The step in which a pumping wait looks at its messages.
constexpr DWORD kPollMilliseconds = 10;

// VFW_S_CANT_CUE counts as settled: a live source delivers no data while paused, so waiting longer
// would change nothing.
bool IsSettled(HRESULT result) { return result == S_OK || result == VFW_S_CANT_CUE; }

// The time left of a limit; once it is over, one more short look.
class Deadline {
 public:
  explicit Deadline(DWORD milliseconds) : limit_(milliseconds) {}

  bool HasLimit() const { return limit_ != 0; }
  bool HasPassed() const { return Elapsed() >= limit_; }
  DWORD Remaining() const {
    if (limit_ == INFINITE) return INFINITE;
    const DWORD elapsed = Elapsed();
    // A limit of 500 ms that has run out still gives 10 ms, and one of 4 ms gives 4, because 0
    // would turn the next wait into a mere query.
    return elapsed < limit_ ? limit_ - elapsed : std::min(kPollMilliseconds, limit_);
  }

 private:
  // Unsigned subtraction stays right when the tick count wraps to 0 after about 49.7 days.
  DWORD Elapsed() const { return GetTickCount() - start_; }

  const DWORD limit_;
  const DWORD start_ = GetTickCount();
};

// Only the answers that the callers act on come through; any other success is a failure.
HRESULT OnlyFailure(HRESULT result) { return FAILED(result) ? result : E_FAIL; }

}  // namespace

HRESULT MediaControl::Attach(IUnknown* graph) {
  const BusyGuard::Scope busy(guard_);
  RETURN_HR_IF(E_FAIL, !busy);
  std::scoped_lock lock(lock_);
  control_ = nullptr;
  RETURN_HR_IF_NULL(E_INVALIDARG, graph);
  control_ = Query<IMediaControl>(graph);
  return control_ ? S_OK : E_NOINTERFACE;
}

bool MediaControl::Release() {
  const BusyGuard::Scope busy(guard_);
  if (!busy) return false;
  // Declared before the lock and so destroyed after it: the reference is dropped once the lock is
  // free.
  ComPtr<IMediaControl> released;
  std::scoped_lock lock(lock_);
  released = std::exchange(control_, nullptr);
  return true;
}

bool MediaControl::IsAttached() const { return Current() != nullptr; }

ComPtr<IMediaControl> MediaControl::Current() const {
  std::shared_lock lock(lock_);
  return control_;
}

HRESULT MediaControl::GetState(OAFilterState& state, DWORD milliseconds, Pumping pumping) {
  state = State_Stopped;
  const ComPtr<IMediaControl> control = Current();
  RETURN_HR_IF_NULL(E_FAIL, control);

  OAFilterState now = State_Stopped;
  HRESULT result = S_OK;
  if (pumping == Pumping::On && milliseconds != 0) {
    const Deadline deadline(milliseconds);
    for (;;) {
      result = control->GetState(kPollMilliseconds, &now);
      if (result != VFW_S_STATE_INTERMEDIATE || deadline.HasPassed()) break;
      // S_FALSE leaves this method only here, when the pump reports false; an S_FALSE from the
      // graph itself becomes E_FAIL below.
      RETURN_HR_IF(S_FALSE, !PumpMessages());
    }
  } else {
    result = control->GetState(milliseconds, &now);
  }
  RETURN_HR_IF(E_FAIL, result == S_FALSE);
  if (IsSettled(result)) state = now;
  return result;
}

HRESULT MediaControl::WaitForState(OAFilterState wanted, DWORD milliseconds, Pumping pumping) {
  OAFilterState state = State_Stopped;
  const HRESULT result = GetState(state, milliseconds, pumping);
  RETURN_IF_FAILED(result);
  if (result == S_OK) return state == wanted ? S_OK : VFW_E_WRONG_STATE;
  if (result == VFW_S_CANT_CUE) return state == wanted ? result : VFW_E_WRONG_STATE;
  if (result == VFW_S_STATE_INTERMEDIATE) return milliseconds != 0 ? VFW_E_TIMEOUT : result;
  return E_FAIL;
}

HRESULT MediaControl::SetState(OAFilterState wanted, DWORD milliseconds, Pumping pumping) {
  const Deadline deadline(milliseconds);
  const DWORD remaining = deadline.HasLimit() ? deadline.Remaining() : 0;
  OAFilterState state = State_Stopped;
  HRESULT result = GetState(state, remaining, pumping);
  RETURN_IF_FAILED(result);
  RETURN_HR_IF(E_FAIL, result == VFW_S_STATE_INTERMEDIATE);
  RETURN_HR_IF(E_FAIL, result == VFW_S_CANT_CUE && state != State_Paused);
  RETURN_HR_IF(S_OK, state == wanted);

  const ComPtr<IMediaControl> control = Current();
  RETURN_HR_IF_NULL(E_FAIL, control);
  // Settles the change that a control call left under way, as far as the limit allows.
  const auto settle = [&](HRESULT started, OAFilterState target) {
    if (started != S_FALSE || !deadline.HasLimit()) return started;
    return WaitForState(target, deadline.Remaining(), pumping);
  };

  // A run from Stopped within 1000 ms whose pause takes 300 leaves about 700 for the run itself.
  if (state != State_Paused) {
    result = settle(control->Pause(), State_Paused);
    // Without a limit, a pause that answered S_FALSE ends here as E_FAIL, so that Run or Stop is
    // not sent into an unfinished change.
    RETURN_HR_IF(OnlyFailure(result), !IsSettled(result));
  }
  RETURN_HR_IF(result, wanted == State_Paused);

  const HRESULT started = wanted == State_Running ? control->Run() : control->Stop();
  RETURN_HR_IF(started, started == S_OK || (started == S_FALSE && !deadline.HasLimit()));
  RETURN_IF_FAILED(started);
  RETURN_HR_IF(OnlyFailure(started), started != S_FALSE);
  result = settle(started, wanted);
  RETURN_HR_IF(S_FALSE, result == VFW_S_CANT_CUE);
  return result == S_OK ? S_OK : OnlyFailure(result);
}

}  // namespace zd
