// The failures that a test has asked for. With none, each check is one atomic read.
#pragma once

#include "foundation/locks.h"
#include "sdkcore/control.h"

#include <array>

namespace zd::core {

class Faults {
 public:
  void Reset();

  HRESULT Set(CoreCall call, const CoreFault& fault);
  // Counts a call, and answers the failure that is due for it or S_OK.
  HRESULT Check(CoreCall call);

  HRESULT Withhold(REFIID id, bool withheld);
  bool Withholds(REFIID id) const;

 private:
  using Plan = std::array<CoreFault, static_cast<size_t>(CoreCall::Count)>;

  static Plan NoFaults();

  SlimLock lock_;
  Plan plan_ = NoFaults();
  std::atomic<bool> planned_ = false;
  std::atomic<uint32_t> withheld_ = 0;  // A bit for each interface.
};

}  // namespace zd::core
