/*
 * Answers what a client asks about the card and keeps what it sets. Facts about the card are read
 * from the board at each call, while settings and the keyer's state live here under lock_. A
 * setter that can refuse checks the value or the board's attributes before it stores anything, so
 * a refused call leaves the state as it was. Each call from a client goes to the board's log
 * first, and ValueOf and CurrentKeyer give the stored state back.
 */
#include "simulators/decklink/driver/settings.h"

#include "platform/com/bstr.h"

namespace zd::sim {
namespace {

using decklink::Attribute;
using decklink::ConfigItem;

// Keeps the two kinds of setting apart: these go through GetFlag and SetFlag only, and Allows
// refuses them to SetInt.
bool IsFlag(ConfigItem setting) {
  return setting == ConfigItem::FlickerRemoval || setting == ConfigItem::LowLatencyOutput;
}

HRESULT AnswerText(BSTR* out, std::wstring_view text) {
  RETURN_HR_IF_NULL(E_POINTER, out);
  SetOptionalOut(out, text);
  return S_OK;
}

}  // namespace

HRESULT CardSettings::GetModelName(BSTR* name) {
  SIMULATED_CALL(board_.log, "Card.GetModelName");
  return AnswerText(name, board_.Read(&CardProfile::modelName));
}

HRESULT CardSettings::GetDisplayName(BSTR* name) {
  SIMULATED_CALL(board_.log, "Card.GetDisplayName");
  const std::wstring shown = board_.Read(&CardProfile::displayName);
  // A profile without a display name shows its model name instead.
  return AnswerText(name, shown.empty() ? board_.Read(&CardProfile::modelName) : shown);
}

HRESULT CardSettings::GetFlag(Attribute attribute, BOOL* value) {
  SIMULATED_CALL(board_.log, "Attributes.GetFlag", attribute);
  const auto found = board_.Find(attribute);
  // Any value but 0 counts as true. An attribute that the board does not have is E_NOTIMPL, not
  // false.
  return found ? Answer(value, *found != 0) : E_NOTIMPL;
}

HRESULT CardSettings::GetInt(Attribute attribute, int64_t* value) {
  SIMULATED_CALL(board_.log, "Attributes.GetInt", attribute);
  // Asked of the board directly instead of being looked up among the attributes.
  if (attribute == Attribute::BusyState) return Answer(value, board_.BusyState());
  const auto found = board_.Find(attribute);
  return found ? Answer(value, *found) : E_NOTIMPL;
}

HRESULT CardSettings::GetInt(decklink::StatusItem item, int64_t* value) {
  SIMULATED_CALL(board_.log, "Status.GetInt", item);
  return item == decklink::StatusItem::BusyState ? Answer(value, board_.BusyState()) : E_NOTIMPL;
}

HRESULT CardSettings::GetFlag(ConfigItem setting, BOOL* value) {
  SIMULATED_CALL(board_.log, "Configuration.GetFlag", setting);
  // A setting without a value compares unequal to 1 and would read as false.
  return IsFlag(setting) ? Answer(value, ValueOf(setting) == 1) : E_INVALIDARG;
}

HRESULT CardSettings::SetFlag(ConfigItem setting, BOOL value) {
  SIMULATED_CALL(board_.log, "Configuration.SetFlag", setting, value);
  // Stores exactly 0 or 1, which GetFlag relies on: a BOOL of 5 is kept as 1.
  return IsFlag(setting) ? Store(setting, value != FALSE) : E_INVALIDARG;
}

HRESULT CardSettings::SetInt(ConfigItem setting, int64_t value) {
  SIMULATED_CALL(board_.log, "Configuration.SetInt", setting, value);
  return Allows(setting, value) ? Store(setting, value) : E_INVALIDARG;
}

HRESULT CardSettings::WriteConfigurationToPreferences() {
  // Only the log hears of this, and its answer is the result; settings are already in force once
  // stored.
  return board_.log.Record("Configuration.WriteConfigurationToPreferences");
}

bool CardSettings::Allows(ConfigItem setting, int64_t value) const {
  const auto isAmong = [&](Attribute connections) {
    // At least one bit, and none that the card lacks: with connections 0b0110, 0b0010 passes but
    // 0b0011 and 0 do not. A missing attribute counts as 0 and so refuses every value.
    return value != 0 && (value & ~board_.Find(connections).value_or(0)) == 0;
  };
  switch (setting) {
    case ConfigItem::VideoInput: return isAmong(Attribute::VideoInputs);
    case ConfigItem::VideoOutput: return isAmong(Attribute::VideoOutputs);
    case ConfigItem::AudioInput:  // A bit or an older code, and cards have more than they admit.
      return value > 0;
    // The value itself is not checked, only that the card has the feature.
    case ConfigItem::IdleOutput: return board_.Has(Attribute::IdleOutput);
    case ConfigItem::Bypass: return board_.Has(Attribute::Bypass) && value >= decklink::kBypassOff;
    default: return false;
  }
}

HRESULT CardSettings::Store(ConfigItem setting, int64_t value) {
  std::scoped_lock lock(lock_);
  values_[setting] = value;
  return S_OK;
}

HRESULT CardSettings::Enable(BOOL external) {
  SIMULATED_CALL(board_.log, "Keyer.Enable", external);
  // The two kinds of keying are separate abilities, so a card may accept one and refuse the other.
  RETURN_HR_IF(E_FAIL,
               !board_.Has(external ? Attribute::ExternalKeying : Attribute::InternalKeying));
  std::scoped_lock lock(lock_);
  // The level is left alone, so one that was set before enabling still holds.
  keyer_.enabled = true;
  keyer_.external = external;
  return S_OK;
}

HRESULT CardSettings::SetLevel(uint8_t level) {
  SIMULATED_CALL(board_.log, "Keyer.SetLevel", level);
  // Accepted whether or not the keyer is enabled.
  std::scoped_lock lock(lock_);
  keyer_.level = level;
  return S_OK;
}

HRESULT CardSettings::Disable() {
  SIMULATED_CALL(board_.log, "Keyer.Disable");
  std::scoped_lock lock(lock_);
  // Resets the level too, so it has to be set again after the next Enable.
  keyer_ = {};
  return S_OK;
}

std::optional<int64_t> CardSettings::ValueOf(ConfigItem setting) const {
  std::shared_lock lock(lock_);
  const auto found = values_.find(setting);
  // Empty for a setting that has neither an initial value nor been set, which differs from a
  // stored 0.
  return found == values_.end() ? std::nullopt : std::optional(found->second);
}

KeyerState CardSettings::CurrentKeyer() const {
  // The copy is made under the lock, so its fields belong together.
  std::shared_lock lock(lock_);
  return keyer_;
}

}  // namespace zd::sim
