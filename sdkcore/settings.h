// The texts behind the settings store. They last as long as the process.
#pragma once

#include "foundation/locks.h"
#include "foundation/named_map.h"

namespace zd::core {

// Thread-safe. Key paths are matched without regard to case, as in the registry.
class Settings {
 public:
  struct Entry {
    std::wstring keyPath;
    std::wstring text;
  };

  std::optional<std::wstring> Load(std::wstring_view keyPath) const;
  void Save(const Entry& entry);

  // For tests. Saves are recorded only after a reset, so that the record cannot grow on air.
  void Reset();
  void Seed(const Entry& entry);
  std::optional<Entry> RecordedSave(size_t index) const;

 private:
  mutable SlimLock lock_;
  NamedMap<std::wstring> texts_;
  bool recording_ = false;
  std::vector<Entry> saves_;
};

}  // namespace zd::core
