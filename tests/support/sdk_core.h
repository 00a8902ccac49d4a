// Steers and watches the SDK core for a scope. A program that uses it names ZDCore in its SERVERS.
// It needs no test framework, so benchmarks use it too.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "sdkcore/control.h"

#include <string>
#include <vector>

namespace zd::test {

// The checked build guards every picture, so that a byte touched beyond one ends the test.
#ifdef ZD_GUARDED_PICTURES
inline constexpr bool kGuardedPictures = true;
#else
inline constexpr bool kGuardedPictures = false;
#endif

class SdkCore {
 public:
  struct Save {
    std::wstring keyPath;
    std::wstring text;

    bool operator==(const Save&) const = default;
  };

  SdkCore() {
    ThrowIfFailed(CoCreate(CLSID_SdkService, control_));
    Reset();
  }
  SdkCore(const SdkCore&) = delete;
  SdkCore& operator=(const SdkCore&) = delete;
  ~SdkCore() { Reset(); }

  void Fail(CoreCall call, CoreFault fault = {}) { control_->SetFault(call, fault); }
  void StopFailing(CoreCall call) { Fail(call, {.times = 0}); }

  // The module keeps ISdkService and ISdkBufferService once it has them, so withhold those first.
  // Without ISdkService it is as if there were no core.
  void Withhold(REFIID id) { ThrowIfFailed(control_->WithholdInterface(id, TRUE)); }
  void Offer(REFIID id) { ThrowIfFailed(control_->WithholdInterface(id, FALSE)); }

  void GuardPictures() { control_->GuardPictures(TRUE); }
  // For tests of the pool itself, which guarded pictures bypass.
  void PoolPictures() { control_->GuardPictures(FALSE); }

  CoreCounts Counts() const {
    CoreCounts counts;
    control_->GetCounts(&counts);
    return counts;
  }
  int64_t LiveFrames() const { return Counts().liveFrames; }

  // Makes the frame look like one of another process.
  void MakeForeign(IUnknown* frame) {
    ThrowIfFailed(control_->SetOwnerProcessId(frame, GetCurrentProcessId() + 1));
  }

  ComPtr<IUnknown> NamedObject(IUnknown* frame, const wchar_t* name) const {
    ComPtr<IUnknown> object;
    ThrowIfFailed(control_->GetNamedObject(frame, Bstr(name).Get(), object.Put()));
    return object;
  }

  void SeedSettings(std::wstring_view keyPath, std::wstring_view text) {
    ThrowIfFailed(control_->SeedSettings(Bstr(keyPath).Get(), Bstr(text).Get()));
  }

  std::vector<Save> Saves() const {
    std::vector<Save> saves;
    Bstr keyPath;
    Bstr text;
    for (uint32_t i = 0; control_->GetSave(i, keyPath.Put(), text.Put()) == S_OK; ++i) {
      saves.push_back({std::wstring(keyPath.View()), std::wstring(text.View())});
    }
    return saves;
  }

 private:
  // Ends all faults and modes but the build's choice of guarded pictures.
  void Reset() {
    control_->Reset();
    control_->GuardPictures(kGuardedPictures);
  }

  ComPtr<ISdkCoreControl> control_;
};

}  // namespace zd::test
