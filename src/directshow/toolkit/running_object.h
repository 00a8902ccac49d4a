// A graph's entry in the running object table, through which graph editors can look at it.
#pragma once

#include "platform/com/com_ptr.h"

namespace zd {

class RunningObjectEntry {
 public:
  RunningObjectEntry() = default;
  RunningObjectEntry(const RunningObjectEntry&) = delete;
  RunningObjectEntry& operator=(const RunningObjectEntry&) = delete;
  ~RunningObjectEntry() { RevokeGraphFromRot(); }

  // Replaces an earlier entry. The table keeps the graph alive.
  HRESULT RegisterGraphInRot(IUnknown* graph);
  void RevokeGraphFromRot();

 private:
  ComPtr<IRunningObjectTable> table_;
  DWORD cookie_ = 0;
};

}  // namespace zd
