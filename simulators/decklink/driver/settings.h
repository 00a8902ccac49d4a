// What a simulated card says about itself, and how it is set up.
#pragma once

#include "platform/decklink/card.h"
#include "simulators/decklink/driver/board.h"

namespace zd::sim {

// One object stands behind all five interfaces. Their GetFlag and GetInt overloads differ only in
// the enum that they take, which decides whether an attribute, a status or a setting is meant.
class CardSettings : public IDeckLink,
                     public IDeckLinkAttributes,
                     public IDeckLinkStatus,
                     public IDeckLinkConfiguration,
                     public IDeckLinkKeyer {
 public:
  // Keeps a reference, so the board must outlive this object.
  explicit CardSettings(Board& board) : board_(board) {}

  HRESULT GetModelName(BSTR* name) override;
  HRESULT GetDisplayName(BSTR* name) override;

  HRESULT GetFlag(decklink::Attribute attribute, BOOL* value) override;
  HRESULT GetInt(decklink::Attribute attribute, int64_t* value) override;
  HRESULT GetInt(decklink::StatusItem item, int64_t* value) override;

  HRESULT GetFlag(decklink::ConfigItem setting, BOOL* value) override;
  HRESULT SetFlag(decklink::ConfigItem setting, BOOL value) override;
  HRESULT SetInt(decklink::ConfigItem setting, int64_t value) override;
  HRESULT WriteConfigurationToPreferences() override;

  HRESULT Enable(BOOL external) override;
  HRESULT SetLevel(uint8_t level) override;
  HRESULT Disable() override;

  // Empty if the setting has no value yet.
  std::optional<int64_t> ValueOf(decklink::ConfigItem setting) const;
  KeyerState CurrentKeyer() const;

 private:
  bool Allows(decklink::ConfigItem setting, int64_t value) const;
  HRESULT Store(decklink::ConfigItem setting, int64_t value);

  Board& board_;
  // Mutable, so that the const readers can take it shared.
  mutable SlimLock lock_;
  // Holds flags as 0 or 1 beside the integer settings. Only the two flags have a value from the
  // start.
  std::map<decklink::ConfigItem, int64_t> values_ = {
      {decklink::ConfigItem::FlickerRemoval, true},
      {decklink::ConfigItem::LowLatencyOutput, false}};
  KeyerState keyer_;
};

}  // namespace zd::sim
