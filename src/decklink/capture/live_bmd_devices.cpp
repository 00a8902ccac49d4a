/*
 * Lists the cards and the audio choices, and moves the source from one card or line to another.
 * SetCard and SelectDevice both end in SwitchToCard, which selects the card, clears the format
 * lists and applies the input stored under the card's name. On a running source they stop the
 * capture before the switch and start it again afterwards. Single property changes go through
 * ApplyChoice, which stores the input when the choice is taken; ApplyConfiguration applies a whole
 * set of attributes without storing it.
 */
#include "decklink/capture/live_bmd.h"
#include "decklink/capture/settings.h"
#include "decklink/common/card_descriptions.h"
#include "decklink/common/choices.h"
#include "decklink/common/control_panel.h"
#include "decklink/common/input_config.h"
#include "foundation/text.h"
#include "platform/com/out.h"
#include "platform/decklink/device_path.h"
#include "proptree/attribute_text.h"
#include "proptree/copy.h"
#include "proptree/path.h"

#include <vfwmsgs.h>

namespace zd::decklink::capture {
namespace {

// The values are indexes into kAudioChoices, so the two must keep the same order.
enum AudioChoice : int32_t { kFromVideo, kWithoutAudio };
constexpr const wchar_t* kAudioChoices[] = {kAudioFromVideo, kNoAudio};

bool IsAudioChoice(int32_t index) { return index >= 0 && index < std::ssize(kAudioChoices); }

// Puts the text into a node of its own, so that what the caller gave can be told from what Props
// already holds.
XMLNodePtr ParseAttributes(std::wstring_view text) {
  XMLNodePtr node = CreateNode(L"config");
  SetAttributesText(*node, text);
  return node;
}

}  // namespace

HRESULT CCoZDLiveBMD::GetDeviceCount(DeviceType type, int32_t* count) {
  RETURN_HR_IF_NULL(E_POINTER, count);
  *count = 0;
  if (type == DeviceType::Video) *count = cards_.Count();
  if (type == DeviceType::Audio) *count = std::ssize(kAudioChoices);
  return S_OK;
}

HRESULT CCoZDLiveBMD::GetDeviceAt(DeviceType type, int32_t index, BSTR* name, int32_t* busy) try {
  if (type == DeviceType::Audio && IsAudioChoice(index)) {
    SetOptional(busy, kDeviceFree);
    SetOptionalOut(name, kAudioChoices[index]);
    return S_OK;
  }
  // An audio index out of range also ends here and gets the same error.
  RETURN_HR_IF(kErrorInvalidIndex, type != DeviceType::Video || !cards_.Has(index));
  // The source's own card is reported as current without being asked whether it is busy.
  SetOptional(busy, index == cards_.SelectedIndex()
                        ? kDeviceCurrent
                        : IsDeckLinkBusy(cards_[index].card.Get(), CardUse::Playout));
  SetOptionalOut(name, cards_[index].name);
  return S_OK;
}
CATCH_RETURN()

HRESULT CCoZDLiveBMD::GetDevice(DeviceType type, int32_t* index, BSTR* name) {
  const AudioChoice audio = builder_.IsAudioWanted() ? kFromVideo : kWithoutAudio;
  const int32_t current = type == DeviceType::Audio ? audio : cards_.SelectedIndex();
  SetOptional(index, current);
  // With no card selected the answer is S_FALSE, and the name is left untouched.
  return current == CardSelection::kNone ? S_FALSE : GetDeviceAt(type, current, name, nullptr);
}

HRESULT CCoZDLiveBMD::SetDevice(DeviceType type, int32_t index, BSTR props) try {
  if (type == DeviceType::Video) return SetCard(index, TextView(props));
  if (type == DeviceType::Audio) {
    RETURN_HR_IF(kErrorInvalidIndex, !IsAudioChoice(index));
    builder_.SetAudioWanted(index == kFromVideo);
  }
  return S_OK;
}
CATCH_RETURN()

HRESULT CCoZDLiveBMD::SetDeviceConfig(BSTR config, BSTR props) try {
  // SetCard takes this lock again further down, so it has to be recursive.
  std::scoped_lock lock(ObjectLock());
  const std::wstring name = ParseAttributes(TextView(config))->Get(kVideoDeviceName, L"");
  if (!name.empty()) {
    // The card is looked up before anything is written, so an unknown name leaves the properties
    // as they were.
    const int32_t index = cards_.Find(name);
    RETURN_HR_IF(kErrorFileNotFound, index == CardSelection::kNone);
    if (index != cards_.SelectedIndex()) RETURN_IF_FAILED(SetCard(index, TextView(props)));
  }
  // After the switch, so that the caller's values win over those that SwitchToCard wrote.
  SetAttributesText(Configuration(), TextView(config));
  SetAttributesText(Props(), TextView(props));
  // Only the attributes in the caller's text are applied here, not all that Props holds.
  ApplyConfiguration(*ParseAttributes(TextView(props)));
  return StartObject(nullptr);
}
CATCH_RETURN()

HRESULT CCoZDLiveBMD::ShowDeviceProperties(DeviceType, BSTR, void*) try {
  return ShowDeckLinkControlPanel();
}
CATCH_RETURN()

HRESULT CCoZDLiveBMD::GetDeviceObject(DeviceType, IUnknown** object) {
  const auto input = cards_.Input().As<IUnknown>();
  return input ? input.CopyTo(object) : VFW_E_WRONG_STATE;
}

HRESULT CCoZDLiveBMD::GetInnerObject(BSTR, IUnknown** object) {
  return cards_.Input() ? GetDeviceObject(DeviceType::Video, object) : E_NOINTERFACE;
}

HRESULT CCoZDLiveBMD::CheckDeviceList(void*, void*, BSTR devicePath) try {
  return IsDecklinkDevicePath(TextView(devicePath)) >= 0 ? S_OK : S_FALSE;
}
CATCH_RETURN()

HRESULT CCoZDLiveBMD::OnPropsChanged(std::wstring_view name, std::wstring_view value) {
  // Only a change of line interrupts a running capture; other properties are applied while it
  // runs.
  if (!EqualsNoCase(name, kLineIn)) {
    ApplyChoice(name, value);
    return S_OK;
  }
  std::scoped_lock lock(ObjectLock());
  const bool wasStarted = IsStarted();
  if (wasStarted) StopCapture();
  ApplyChoice(name, value);
  if (wasStarted) StartCapture();
  return S_OK;
}

HRESULT CCoZDLiveBMD::SelectDevice(std::wstring_view path, XMLNodeImpl& config, BSTR*) {
  RETURN_HR_IF(S_OK, EqualsNoCase(path, L"audio"));
  // A path with nodes before its last part is about an input of the selected card, not about
  // another card.
  if (SplitLastPart(path).nodes) return SelectInputById(cards_.Card(), config);

  const int32_t index = cards_.Find(config.Get(kDeviceName, L""));
  RETURN_HR_IF(E_INVALIDARG, !EqualsNoCase(path, kVideoList) || index == CardSelection::kNone);
  RETURN_HR_IF(S_FALSE, index == cards_.SelectedIndex());

  const bool wasStarted = IsStarted();
  StopCapture();
  SwitchToCard(index);
  // The card is selected even if it does not start; the next request says why not.
  if (wasStarted) StartCapture();
  return S_OK;
}

// FinalConstruct calls this before any capture can run, so there is nothing to stop first.
void CCoZDLiveBMD::PreselectCard(int32_t index) {
  if (Props().Get(kInitDefault)) {
    CopyNode(*DeviceList().GetNode(kVideoList)->GetChildAt(0),
             *Configuration().EnsureNode(kVideoList));
  }
  cards_.Select(index);
  InitFormatList(FormatListType::Input);
  SwitchToCard(index);
  Configuration().Set(kVideoDeviceName, cards_[index].name);
}

HRESULT CCoZDLiveBMD::SetCard(int32_t index, std::wstring_view props) {
  RETURN_HR_IF(kErrorInvalidIndex, !cards_.Has(index));
  std::scoped_lock lock(ObjectLock());
  SetAttributesText(Props(), props);
  // Choosing the current card again applies the properties without closing it, and answers
  // S_FALSE.
  if (index == cards_.SelectedIndex()) {
    ApplyConfiguration(Props());
    return S_FALSE;
  }

  const bool wasStarted = IsStarted();
  // Must come before the switch: CloseObject still works on the old card, whose configuration it
  // may write to the preferences. For the same reason wasStarted is read beforehand.
  RETURN_IF_FAILED(CloseObject());
  // The line is taken from the caller's text alone, because Props may still hold the line of the
  // previous card.
  SwitchToCard(index, ParseAttributes(props)->FindText(kLineIn));
  Configuration().Set(kVideoDeviceName, cards_[index].name);
  ApplyConfiguration(Props());
  return wasStarted ? StartCapture() : S_OK;
}

void CCoZDLiveBMD::SwitchToCard(int32_t index, const std::optional<std::wstring>& line) {
  // First, because the calls below ask cards_ for the selected card and must get the new one.
  cards_.Select(index);
  ClearFormatLists();
  SetDeviceIdProp(cards_.Card(), Props());
  DescribeDeckLinkDevice(cards_.Card(), Props());
  ApplyStoredInput(line);
}

void CCoZDLiveBMD::ApplyStoredInput(const std::optional<std::wstring>& line) {
  const InputConfig stored = LoadInputConfig(cards_.Selected()->name);
  // The format is restored before the line: ApplyChoice can end in StoreInput, which saves both
  // and would otherwise overwrite the stored format.
  if (stored.format) {
    const VideoProps format{.format = stored.format->index};
    SetVideoFormat(FormatListType::Input, &format);
    // Also on a card that cannot detect formats, and so refuses to be told to.
    if (stored.format->IsAutomatic()) autoFormat_ = true;
  }
  // With neither a given nor a stored line, the card keeps the line it has.
  if (const auto& wanted = line ? line : stored.lineIn) {
    Props().Set(kLineIn, *wanted);
    ApplyChoice(kLineIn, *wanted);
  }
}

void CCoZDLiveBMD::ApplyChoice(std::wstring_view property, std::wstring_view value) {
  // Only S_OK stores the input; other results, successes such as S_FALSE among them, leave the
  // stored one alone.
  if (FindDeviceById(cards_.Card(), Props(), property, value) == S_OK) StoreInput();
}

void CCoZDLiveBMD::ApplyConfiguration(const XMLNodeImpl& properties) {
  for (const auto& [name, text] : properties.Attributes()) {
    // The result is dropped, so an attribute that is not accepted does not keep the rest from
    // being applied.
    FindDeviceById(cards_.Card(), Props(), name, text);
  }
}

void CCoZDLiveBMD::StoreInput() {
  // Needs a selected card. Its name is the key that ApplyStoredInput loads by.
  SaveInputConfig(cards_.Selected()->name, Props().FindText(kLineIn),
                  autoFormat_ ? FormatChoice::Automatic : FormatChoice::Fixed,
                  GetVideoPropsSlot(FormatListType::Input));
}

}  // namespace zd::decklink::capture
