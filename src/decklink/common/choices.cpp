#include "decklink/common/choices.h"

#include "decklink/common/card_queries.h"
#include "decklink/common/format_maps.h"
#include "interfaces/results.h"
#include "proptree/descriptions.h"

namespace zd::decklink {
namespace {

// Empty when the choice does not concern the step, or the card has no interface for it.
using StepResult = std::optional<HRESULT>;

int64_t ValueOf(const XMLNodeImpl& choice, std::wstring_view key) {
  return static_cast<int64_t>(choice.Get<uint64_t>(key, 0));
}

StepResult ApplyAudio(IUnknown* card, const XMLNodeImpl& choice) {
  const auto item = choice.Find<uint32_t>(kChoiceAudioItem);
  const auto configuration = QueryConfiguration(card);
  if (!item || !configuration) return std::nullopt;

  int64_t connection = ValueOf(choice, kChoiceAudioValue);
  if (!Query<IDeckLinkConfiguration>(card)) {
    connection = static_cast<int64_t>(AudioConnectionToFourcc(connection));
  }
  return configuration->SetInt(ConfigItem{*item}, connection);
}

StepResult ApplyItem(IUnknown* card, const XMLNodeImpl& choice) {
  const auto item = choice.Find<uint32_t>(kChoiceItem);
  const auto configuration = QueryConfiguration(card);
  if (!item || !configuration) return std::nullopt;

  if (choice.HasAttribute(kChoiceFirstValue)) {
    configuration->SetInt(ConfigItem{*item}, ValueOf(choice, kChoiceFirstValue));
  }
  return configuration->SetInt(ConfigItem{*item}, ValueOf(choice, kChoiceValue));
}

StepResult ApplyKeying(IUnknown* card, const XMLNodeImpl& choice) {
  const auto id = choice.Find<int32_t>(kChoiceKeying);
  const auto keyer = Query<IDeckLinkKeyer>(card);
  if (!id || !keyer) return std::nullopt;

  const Keying keying{*id};
  if (keying < Keying::Internal) return keyer->Disable();
  const HRESULT result = keyer->Enable(keying != Keying::Internal);
  keyer->SetLevel(static_cast<uint8_t>(choice.Get(kChoiceKeyingLevel)));
  return result;
}

// Older drivers have no such setting.
StepResult ApplyIdle(IUnknown* card, const XMLNodeImpl& choice) {
  const auto idle = choice.Get<uint32_t>(kChoiceIdle, 0);
  const auto configuration = Query<IDeckLinkConfiguration>(card);
  if (idle == 0 || !configuration) return std::nullopt;

  const HRESULT result = configuration->SetInt(ConfigItem::IdleOutput, idle);
  if (result == S_OK && choice.Get(kPersistConfig)) {
    configuration->WriteConfigurationToPreferences();
  }
  return result;
}

}  // namespace

HRESULT SelectInputById(IUnknown* card, const XMLNodeImpl& choice) {
  HRESULT result = E_NOINTERFACE;
  for (const auto step : {ApplyAudio, ApplyItem, ApplyKeying, ApplyIdle}) {
    result = step(card, choice).value_or(result);
  }
  return result;
}

HRESULT FindDeviceById(IUnknown* card, const XMLNodeImpl& root, std::wstring_view property,
                       std::wstring_view value) {
  const XMLNodePtr choice = property.empty() ? nullptr : SelectFrom(root, property, value);
  return choice ? SelectInputById(card, *choice) : kErrorFileNotFound;
}

}  // namespace zd::decklink
