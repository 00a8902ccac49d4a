// Changes the state of a filter graph and waits, within a limit, until the graph has got there.
#pragma once

#include "directshow/graph/busy_guard.h"
#include "foundation/locks.h"
#include "platform/com/com_ptr.h"

#include <dshow.h>

namespace zd {

// Whether a waiting thread keeps its window messages flowing, as one with windows must.
enum class Pumping { Off, On };

class MediaControl {
 public:
  // E_INVALIDARG for no graph, E_NOINTERFACE for a graph without control; the old one is let go
  // either way. E_FAIL while another thread holds the guard.
  HRESULT Attach(IUnknown* graph);
  // False, and nothing let go, while another thread holds the guard.
  bool Release();
  bool IsAttached() const;

  // What callers hold around a state change, so that two never run at once.
  BusyGuard& Guard() { return guard_; }

  // S_OK or VFW_S_CANT_CUE with the state; VFW_S_STATE_INTERMEDIATE while it is changing; E_FAIL
  // without a graph.
  HRESULT GetState(OAFilterState& state, DWORD milliseconds, Pumping pumping = Pumping::Off);
  // VFW_E_WRONG_STATE when the graph settled elsewhere, VFW_E_TIMEOUT when it did not settle.
  HRESULT WaitForState(OAFilterState wanted, DWORD milliseconds, Pumping pumping = Pumping::Off);
  // Goes through Paused on the way from Stopped to Running and back. Without a time-out (0), a
  // pause that is still under way fails, and a run or stop that is answers S_FALSE; INFINITE
  // waits for as long as the change takes.
  HRESULT SetState(OAFilterState wanted, DWORD milliseconds, Pumping pumping = Pumping::Off);

  // Null when detached.
  ComPtr<IMediaControl> Current() const;

 private:
  mutable SlimLock lock_;  // Only over taking the reference; no state change runs under it.
  ComPtr<IMediaControl> control_;
  BusyGuard guard_;
};

}  // namespace zd
