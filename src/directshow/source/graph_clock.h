// The clock that a DirectShow source's graph runs on, as the "graph.force_clock" setting names it.
#pragma once

#include "directshow/chain/capture_chain.h"

namespace zd {

inline constexpr TextSetting kForceClock{L"graph.force_clock", L""};

// "NULL" runs the graph without a clock, "Default" on the one the graph chooses; a class identifier
// in braces names a clock object, anything else a filter of the chain. Empty, or a clock that
// cannot be had, leaves the graph's own choice.
void ApplyGraphClock(CIngrixChain& chain, std::wstring_view choice);

}  // namespace zd
