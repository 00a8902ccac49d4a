// The enumerators of connection points and of their sinks. Each works on a snapshot.
#pragma once

#include "framework/event_sinks.h"

#include <ocidl.h>

namespace zd {

ComPtr<IEnumConnectionPoints> MakeEnumerator(std::vector<ComPtr<IConnectionPoint>> points);
ComPtr<IEnumConnections> MakeEnumerator(std::vector<EventSinks::Connection> connections);

}  // namespace zd
