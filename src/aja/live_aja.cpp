/*
 * Offers the card channels as selectable devices and passes the frames of the current one on as a
 * live source. Each card that opens gets a capture engine at construction, and current_ points to
 * the one in use. The line-in lives in two places, the property and the engine, and SelectLineIn
 * sets both. Selections run under the object lock, while frames arrive on the engine's own thread.
 */
#include "aja/live_aja.h"

#include "aja/channel_list.h"
#include "aja/settings.h"
#include "foundation/text.h"
#include "foundation/video_props.h"
#include "framework/default_formats.h"
#include "interfaces/results.h"
#include "platform/com/out.h"
#include "proptree/attribute_text.h"
#include "proptree/path.h"
#include "proptree/selection.h"
#include "proptree/text_match.h"

#include <algorithm>

namespace zd::aja {
namespace {

constexpr std::wstring_view kVideoList = L"video";
constexpr std::wstring_view kAudioList = L"audio";
constexpr std::wstring_view kEntry = L"device";
constexpr std::wstring_view kEntryIndex = L"index";
constexpr std::wstring_view kVideoLineIn = L"video::line-in";

// Clients name the same property with or without the path of its list.
bool NamesLineIn(std::wstring_view name) {
  return EqualsNoCase(name, kLineIn.key) || EqualsNoCase(name, kVideoLineIn);
}

void DescribeEntry(XMLNodeImpl& entry, const ListedChannel& listed, int32_t index) {
  entry.Set(kDeviceName, listed.name);
  entry.Set(kEntryIndex, index);
  BuildLineIns(entry, listed.channel ? SupportedLineIns(listed.channel->Card()) : LineIns{});

  // The audio name is built from baseName, so it lacks the number that makes a video name unique.
  const std::wstring audioName = L"<" + listed.baseName + L" Audio>";
  const XMLNodePtr audio = entry.CreateChild(kAudioList);
  audio->Set(kDeviceName, audioName);
  audio->CreateChild(kEntry)->Set(kDeviceName, audioName);
}

// The card converts nothing, so of the real formats only that of its signal can be the input.
bool CanBeInput(const VideoProps& props, std::optional<uint32_t> detected) {
  // Incomplete props leave the format open and are let through. Without a current card, detected
  // is empty and equals no format, so every complete format is refused.
  if (!IsPropsValid(props, Validity::Complete)) return true;
  if ((props.format | props.formatFlags) & kStereoPackingMask) return false;
  return (props.fourcc == kUYVY || props.fourcc == kHDYC) && props.format == detected;
}

}  // namespace

HRESULT CCoZDLiveAJA::FinalConstruct() {
  RETURN_IF_FAILED(CardSource::FinalConstruct());
  EnumerateCards();
  // Without a usable first card the object still comes up, with no current card, and a client can
  // select another.
  RETURN_HR_IF(S_OK, cards_.empty() || !cards_.front().capture);

  std::scoped_lock lock(ObjectLock());
  // The card has to be current before the input list is built, because the list is filtered by the
  // format detected on it.
  MakeCurrent(cards_.front());
  InitFormatList(FormatListType::Input);
  return S_OK;
}

// Has to finish before a card becomes current: current_ points into cards_, and adding elements
// can move them.
void CCoZDLiveAJA::EnumerateCards() {
  const XMLNodePtr list = DeviceList().EnsureNode(kVideoList);
  for (ListedChannel& listed : OpenChannels(ntv2::Direction::Input)) {
    // The size before the new element is added is that element's index, and SelectCard later reads
    // it back from the entry. The entry is described first because the channel is moved into the
    // engine below.
    DescribeEntry(*list->CreateChild(kEntry), listed, static_cast<int32_t>(cards_.size()));
    Card& card = cards_.emplace_back(listed.name);
    if (!listed.channel) continue;
    card.capture = std::make_unique<AJACapture>(std::move(listed.channel), GetPropsNode(),
                                                [this](IMFrame_I& frame) { OnFrame(frame); });
  }
}

HRESULT CCoZDLiveAJA::GetDeviceCount(DeviceType type, int32_t* count) {
  RETURN_HR_IF_NULL(E_POINTER, count);
  *count = 0;
  if (type == DeviceType::Video) *count = static_cast<int32_t>(cards_.size());
  if (type == DeviceType::Audio) *count = 1;
  return S_OK;
}

HRESULT CCoZDLiveAJA::GetDeviceAt(DeviceType type, int32_t index, BSTR* name, int32_t* busy) try {
  if (type == DeviceType::Audio && index == 0) {
    SetOptional(busy, kDeviceFree);
    SetOptionalOut(name, kAudioFromVideo);
    return S_OK;
  }
  RETURN_HR_IF(kErrorInvalidIndex, type != DeviceType::Video || !IsCardIndex(index));
  const Card& card = cards_[index];
  SetOptional(busy, card.capture && card.capture->Channel().IsInUse());
  SetOptionalOut(name, card.name);
  return S_OK;
}
CATCH_RETURN()

HRESULT CCoZDLiveAJA::GetDevice(DeviceType type, int32_t* index, BSTR* name) try {
  if (type != DeviceType::Video) {
    SetOptional(index, 0);
    SetOptionalOut(name, kAudioFromVideo);
    return S_OK;
  }
  // Read once, so that index and name belong to the same card even if another thread changes the
  // selection.
  const Card* const card = current_;
  // The index is written, as -1 without a card, even when the call then fails.
  SetOptional(index, card ? static_cast<int32_t>(card - cards_.data()) : -1);
  RETURN_HR_IF_NULL(E_UNEXPECTED, card);
  SetOptionalOut(name, card->name);
  return S_OK;
}
CATCH_RETURN()

HRESULT CCoZDLiveAJA::SetDevice(DeviceType type, int32_t index, BSTR props) try {
  RETURN_HR_IF(kErrorInvalidIndex, type == DeviceType::Audio && index != 0);
  // The audio comes with the video, so there is nothing to select for it.
  RETURN_HR_IF(S_OK, type != DeviceType::Video);
  RETURN_HR_IF(kErrorInvalidIndex, !IsCardIndex(index));
  const Card& card = cards_[index];
  RETURN_HR_IF_NULL(kErrorNoDevice, card.capture);

  std::scoped_lock lock(ObjectLock());
  SetAttributesText(Props(), TextView(props));
  Configuration().Set(kVideoDeviceName, card.name);
  // The same card goes on running. Only its line-in is brought into line with the new text, and
  // S_FALSE says that no switch took place.
  if (current_ == &card) {
    ReapplyLineIn();
    return S_FALSE;
  }
  CloseDevice();
  MakeCurrent(card);
  // The new card's options and its saved line-in have replaced what the text asked for.
  if (SetAttributesText(Props(), TextView(props))) ReapplyLineIn();
  return StartCapture();
}
CATCH_RETURN()

HRESULT CCoZDLiveAJA::SetDeviceConfig(BSTR config, BSTR props) try {
  const XMLNodePtr wanted = CreateNode(L"config");
  SetAttributesText(*wanted, TextView(config));
  const std::wstring name = wanted->Get(kVideoDeviceName, L"");

  // SetDevice below takes this lock again, so it has to be one that its holder can enter twice.
  std::scoped_lock lock(ObjectLock());
  const Card* const former = current_;
  // An empty name, or that of the current card, means no switch, and only the settings are
  // applied.
  if (!name.empty() && !(former && EqualsNoCase(name, former->name))) {
    const auto found = std::ranges::find_if(
        cards_, [&](const Card& card) { return EqualsInUserLocale(card.name, name); });
    // Returning here leaves the configuration as it was, since the new text is merged into it only
    // further down.
    RETURN_HR_IF(kErrorFileNotFound, found == cards_.end());
    RETURN_IF_FAILED(
        SetDevice(DeviceType::Video, static_cast<int32_t>(found - cards_.begin()), props));
  }
  SetAttributesText(Configuration(), TextView(config));
  if (SetAttributesText(Props(), TextView(props)) && current_) ReapplyLineIn();
  return StartCapture();
}
CATCH_RETURN()

HRESULT CCoZDLiveAJA::SelectDevice(std::wstring_view path, XMLNodeImpl& config, BSTR*) {
  RETURN_HR_IF(S_OK, EqualsNoCase(path, kAudioList));
  // A path of one part, such as "video", selects a card by its name in that list. A longer one,
  // such as "video::line-in", goes on to the input of the current card.
  if (!SplitLastPart(path).nodes) {
    const XMLNodePtr list = DeviceList().GetNode(path);
    RETURN_HR_IF_NULL(E_INVALIDARG, list);
    const XMLNodePtr entry =
        FindChildByAttribute(*list, kDeviceName, config.Get(kDeviceName, L"")).node;
    return entry ? SelectCard(*entry) : E_INVALIDARG;
  }
  RETURN_HR_IF(S_OK, !current_ || !NamesLineIn(path));
  const LineIn* const lineIn = FindConfiguredLineIn(config);
  // Looked up again among the published options, so an input that this card does not offer ends as
  // kErrorFileNotFound.
  return SelectLineIn(lineIn ? FindLineInOption(Props(), lineIn->id) : nullptr);
}

HRESULT CCoZDLiveAJA::SelectCard(const XMLNodeImpl& entry) {
  const int32_t index = entry.Get(kEntryIndex, -1);
  RETURN_HR_IF(E_INVALIDARG, !IsCardIndex(index));
  const Card& card = cards_[index];
  RETURN_HR_IF_NULL(kErrorNoDevice, card.capture);
  RETURN_HR_IF(S_FALSE, current_ == &card);

  // Has to be read before the stop, so that capture resumes on the new card only if it was running
  // on the old one.
  const bool wasStarted = IsStarted();
  StopCapture();
  MakeCurrent(card);
  return wasStarted ? StartCapture() : S_OK;
}

// The card must have an engine, which all callers check first. current_ is set before the line-in
// because SelectLineIn reaches the engine through it, and the options are published before they
// are searched. The first option applies unless a saved one is found; a saved id that the card
// does not offer changes nothing.
void CCoZDLiveAJA::MakeCurrent(const Card& card) {
  current_ = &card;
  ClearFormatLists();
  PublishLineInOptions(Props(), SupportedLineIns(card.capture->Channel().Card()));
  // The engine may still be on the input that it had when it was last current.
  SelectLineIn(FindLineInOption(Props()));
  if (const auto saved = AJALoadLineInSetting(card.name)) {
    SelectLineIn(FindLineInOption(Props(), *saved));
  }
  // When someone else has the channel, a start says so.
  card.capture->OpenCapture();
}

HRESULT CCoZDLiveAJA::StartCard() {
  const Card* const card = current_;
  RETURN_HR_IF_NULL(kErrorNoDevice, card);
  RETURN_IF_FAILED(card->capture->StartThread());
  // Saved only after a start that succeeded. One that finds the thread running counts as such.
  SaveLineIn();
  return S_OK;
}

void CCoZDLiveAJA::StopCard() {
  if (const Card* const card = current_) card->capture->Close();
}

// Runs on the capture thread and takes no object lock itself. Close waits for that thread, so
// waiting here for a lock that the closing thread holds would hang both. The props are set before
// the frame is passed on, so the format is known when it arrives.
void CCoZDLiveAJA::OnFrame(IMFrame_I& frame) {
  AVProps props;
  frame.GetAVProps(&props, nullptr);
  SetFormatProps(&props);
  Source_PutFrame(&frame);
}

HRESULT CCoZDLiveAJA::OnPropsChanged(std::wstring_view name, std::wstring_view value) {
  std::scoped_lock lock(ObjectLock());
  RETURN_HR_IF(S_OK, !current_);
  if (NamesLineIn(name)) return ChangeLineIn(name, value);

  // An empty name stands for a change of several properties at once, any of which may have been
  // the line-in.
  if (name.empty()) ReapplyLineIn();
  SaveLineIn();
  return S_OK;
}

HRESULT CCoZDLiveAJA::ChangeLineIn(std::wstring_view name, std::wstring_view value) {
  const HRESULT result = SelectLineIn(FindLineInOption(Props(), value));
  if (SUCCEEDED(result)) {
    SaveLineIn();
  } else {
    // The property goes back to what the engine is using, under the name that the client used, so
    // that the two do not drift apart.
    Props().Set(name, current_.load()->capture->CurrentLineIn().id);
  }
  return result;
}

HRESULT CCoZDLiveAJA::SelectLineIn(const LineIn* lineIn) {
  RETURN_HR_IF_NULL(kErrorFileNotFound, lineIn);
  // The capture thread asks the property whenever it looks for a signal.
  Props().Set(kLineIn, lineIn->id);
  return current_.load()->capture->OnLineInChanged(*lineIn);
}

// After a text of several properties, which has passed no hook.
void CCoZDLiveAJA::ReapplyLineIn() {
  const std::wstring value = Props().Get(kLineIn);
  if (!value.empty()) ChangeLineIn(kLineIn.key, value);
}

void CCoZDLiveAJA::SaveLineIn() const {
  // The key is the entry's unique name, so each channel of a card keeps its own choice.
  AJASaveLineInSetting(current_.load()->name, Props().Get(kLineIn));
}

// Empty means that no card is current. A card without a signal gives eMVF_Custom instead.
std::optional<uint32_t> CCoZDLiveAJA::DetectInputFormat() const {
  const Card* const card = current_;
  return card ? std::optional(card->capture->DetectInputFormat()) : std::nullopt;
}

std::vector<VideoProps> CCoZDLiveAJA::FillVideoFormats(FormatListType list) {
  std::vector<VideoProps> formats = DefaultVideoFormats();
  if (list == FormatListType::Input) {
    // Probed once, so that all formats are judged against the same signal.
    const auto detected = DetectInputFormat();
    std::erase_if(formats, [&](const VideoProps& props) { return !CanBeInput(props, detected); });
  }
  return formats;
}

bool CCoZDLiveAJA::IsVideoFormatAccepted(FormatListType list, const VideoProps& props) {
  return list != FormatListType::Input || CanBeInput(props, DetectInputFormat());
}

// Clients know the input list as 16 bits wide, although the frames carry 32.
bool CCoZDLiveAJA::IsAudioFormatAccepted(FormatListType list, const AudioProps& props) {
  constexpr int32_t kMostChannels = 16;
  // Fewer than one channel leaves the audio format open, so it is accepted.
  if (list != FormatListType::Input || props.channels < 1) return true;
  // Even counts from 2 to 16 pass at 48000 Hz and 16 bits, while 3 or 18 channels do not.
  return props.bits == 16 && props.rate == kSampleRate && props.channels % 2 == 0 &&
         props.channels <= kMostChannels;
}

}  // namespace zd::aja
