// One simulated card: a single COM object with all its interfaces.
#pragma once

#include "simulators/decklink/driver/deck.h"
#include "simulators/decklink/driver/output.h"
#include "simulators/decklink/driver/settings.h"

#include <algorithm>

namespace zd::sim {

// The driver holds one reference for as long as the process lives.
class SimulatedCard : public ComObjectRoot,
                      private Board,
                      public CardSettings,
                      public CardInput,
                      public CardOutput,
                      public CardDeck,
                      public CardControl {
 public:
  using Interfaces =
      InterfaceMap<IDeckLink, IDeckLinkAttributes, IDeckLinkStatus, IDeckLinkConfiguration,
                   InterfaceAlias<IDeckLinkConfiguration, decklink::kOlderConfiguration>,
                   IDeckLinkKeyer, IDeckLinkInput, IDeckLinkOutput,
                   InterfaceAlias<IDeckLinkOutput, decklink::kOlderOutput>, IDeckLinkDeckControl>;

  SimulatedCard(CardProfile profile, Pace pace)
      : Board(std::move(profile)),
        CardSettings(static_cast<Board&>(*this)),
        CardInput(static_cast<Board&>(*this), pace),
        CardOutput(static_cast<Board&>(*this), pace),
        CardDeck(static_cast<Board&>(*this), pace) {}

  bool RefusesInterface(REFIID id) const {
    return Read([&](const CardProfile& profile) {
      return std::ranges::count(profile.missingInterfaces, id);
    });
  }

  CallLog& Log() override { return log; }
  InputControl& Input() override { return *this; }
  OutputControl& Output() override { return *this; }
  DeckControl& Deck() override { return *this; }

  void Change(const std::function<void(CardProfile&)>& change) override { Board::Change(change); }
  std::optional<int64_t> Configured(decklink::ConfigItem setting) const override {
    return ValueOf(setting);
  }
  KeyerState Keyer() const override { return CurrentKeyer(); }

  int References() override {
    Unknown()->AddRef();
    return static_cast<int>(Unknown()->Release()) - 1;
  }
  int LiveObjects() const override { return liveObjects; }
};

}  // namespace zd::sim
