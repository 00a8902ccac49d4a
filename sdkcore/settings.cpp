/*
 * Keeps texts by key path behind one lock, which readers share and writers hold alone, with an
 * optional record of saves beside them.
 */
#include "sdkcore/settings.h"

namespace zd::core {

std::optional<std::wstring> Settings::Load(std::wstring_view keyPath) const {
  std::shared_lock lock(lock_);
  const std::wstring* text = texts_.Lookup(keyPath);
  // Copied while the lock is held, since a later Set or RemoveAll could end the stored string.
  return text ? std::optional(*text) : std::nullopt;
}

void Settings::Save(const Entry& entry) {
  std::scoped_lock lock(lock_);
  texts_.Set(entry.keyPath, entry.text);
  if (recording_) saves_.push_back(entry);
}

void Settings::Reset() {
  std::scoped_lock lock(lock_);
  texts_.RemoveAll();
  saves_.clear();
  recording_ = true;
}

// Not recorded, so saves_ holds only what came through Save.
void Settings::Seed(const Entry& entry) {
  std::scoped_lock lock(lock_);
  texts_.Set(entry.keyPath, entry.text);
}

std::optional<Settings::Entry> Settings::RecordedSave(size_t index) const {
  std::shared_lock lock(lock_);
  return index < saves_.size() ? std::optional(saves_[index]) : std::nullopt;
}

}  // namespace zd::core
