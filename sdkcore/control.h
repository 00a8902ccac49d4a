// How tests and benchmarks steer and watch the core. It is no part of the SDK: the module never
// asks for it, and this header does not ship.
#pragma once

#include "interfaces/sdk_core.h"

namespace zd {

enum class CoreCall : uint32_t {
  CreateFrame,
  CreateBuffer,
  CreateFrameBuffer,
  CreateFrameFromBytes,
  Copy,  // CloneFrame of the service or of a frame, and CopyFrame.
  CopyForOutput,
  View,
  LoadSettings,
  SaveSettings,
  Count,
};

// Lets some calls pass, fails the next ones, and lets all later ones pass.
struct CoreFault {
  static constexpr uint32_t kForever = UINT32_MAX;

  HRESULT result = E_OUTOFMEMORY;
  uint32_t after = 0;
  uint32_t times = kForever;
};

// All but the live frames only ever grow.
struct CoreCounts {
  int64_t liveFrames = 0;
  int64_t pictureBlocksAllocated = 0;  // From the system, that is, not found in the pool.
  int64_t audioBlocksAllocated = 0;
  int64_t pictureCopies = 0;
  int64_t framesTaken = 0;  // Calls of NotifyFrameTaken.
};

}  // namespace zd

// Answered by the service object. What it sets holds for the whole process.
ZD_INTERFACE(ISdkCoreControl, IUnknown, "B1E6C0D2-7A35-4C19-9F48-2D5A83E07C61") {
  // Ends all faults and modes, empties the settings store and starts a new record of its saves.
  STDMETHOD(Reset)() = 0;
  STDMETHOD(SetFault)(zd::CoreCall call, zd::CoreFault fault) = 0;
  // Takes any SDK interface of the service object or of the frames.
  STDMETHOD(WithholdInterface)(REFIID id, BOOL withheld) = 0;
  // New pictures are dirty and end against an inaccessible page. They are still aligned to 64
  // bytes, but neither padded nor pooled.
  STDMETHOD(GuardPictures)(BOOL guarded) = 0;
  STDMETHOD(GetCounts)(zd::CoreCounts* counts) = 0;

  STDMETHOD(SetOwnerProcessId)(IUnknown* frame, uint32_t processId) = 0;
  STDMETHOD(GetNamedObject)(IUnknown* frame, BSTR name, IUnknown** object) = 0;

  // Makes an entry without recording a save.
  STDMETHOD(SeedSettings)(BSTR keyPath, BSTR text) = 0;
  // S_FALSE past the last save.
  STDMETHOD(GetSave)(uint32_t index, BSTR* keyPath, BSTR* text) = 0;
};
