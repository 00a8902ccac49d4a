// What the system itself keeps of the DirectShow objects that a capture graph is made of. Under
// Wine the device enumerator leaves registry keys open for the monikers that it hands out and
// parses, and each filter graph leaves an event behind, whoever uses them.
#pragma once

#include "tests/soak/census.h"

namespace zd::soak {

// Builds and releases the system's part of a capture graph on the first camera, as often as asked,
// and answers the handles that are left over.
Census::Kinds SystemHandlesKept(int cycles);

}  // namespace zd::soak
