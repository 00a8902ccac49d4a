#include "sdkcore/faults.h"

#include "platform/com/result.h"

#include <algorithm>

namespace zd::core {
namespace {

constexpr IID kSdkInterfaces[] = {IID_ISdkService, IID_ISdkBufferService, IID_ISettingsStore,
                                  IID_IMFrame_I,   IID_IFrameBuffer,      IID_IPublicFrame};

uint32_t BitOf(REFIID id) {
  const IID* found = std::ranges::find(kSdkInterfaces, id);
  return found == std::end(kSdkInterfaces) ? 0 : 1U << (found - kSdkInterfaces);
}

}  // namespace

Faults::Plan Faults::NoFaults() {
  Plan plan;
  plan.fill({.times = 0});
  return plan;
}

void Faults::Reset() {
  std::scoped_lock lock(lock_);
  plan_ = NoFaults();
  planned_ = false;
  withheld_ = 0;
}

HRESULT Faults::Set(CoreCall call, const CoreFault& fault) {
  RETURN_HR_IF(E_INVALIDARG, call >= CoreCall::Count);
  std::scoped_lock lock(lock_);
  plan_[static_cast<size_t>(call)] = fault;
  planned_ = true;
  return S_OK;
}

HRESULT Faults::Check(CoreCall call) {
  if (!planned_) return S_OK;
  std::scoped_lock lock(lock_);
  CoreFault& fault = plan_[static_cast<size_t>(call)];
  if (fault.times == 0) return S_OK;
  if (fault.after > 0) {
    --fault.after;
    return S_OK;
  }
  if (fault.times != CoreFault::kForever) --fault.times;
  return fault.result;
}

HRESULT Faults::Withhold(REFIID id, bool withheld) {
  const uint32_t bit = BitOf(id);
  RETURN_HR_IF(E_INVALIDARG, bit == 0);
  withheld ? withheld_ |= bit : withheld_ &= ~bit;
  return S_OK;
}

bool Faults::Withholds(REFIID id) const {
  const uint32_t withheld = withheld_;
  return withheld != 0 && (withheld & BitOf(id)) != 0;
}

}  // namespace zd::core
