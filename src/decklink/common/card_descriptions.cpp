#include "decklink/common/card_descriptions.h"

#include "decklink/common/card_queries.h"
#include "decklink/common/choices.h"
#include "foundation/text.h"
#include "interfaces/results.h"
#include "proptree/option_list.h"

namespace zd::decklink {
namespace {

constexpr std::wstring_view kName = L"name";
constexpr std::wstring_view kLineInId = L"line-in-id";

struct VideoConnection {
  uint32_t bit;
  const wchar_t* text;
  const wchar_t* shortName;
  const wchar_t* embeddedAudio;  // Null for a connection that carries none.
};

constexpr VideoConnection kVideoConnections[] = {
    {kVideoSdi, L"SDI Video", L"sdi", L"SDI Audio"},
    {kVideoHdmi, L"HDMI Video", L"hdmi", L"HDMI Audio"},
    {kVideoOpticalSdi, L"Optical SDI Video", L"optical_sdi", L"Optical SDI Audio"},
    {kVideoComponent, L"Component Video", L"component", nullptr},
    {kVideoComposite, L"Composite (Y-In) Video", L"composite", nullptr},
    {kVideoSVideo, L"S-Video", L"s_video", nullptr},
};

struct AudioConnection {
  uint32_t bit;
  const wchar_t* text;  // Null when it goes by the video connection.
  const wchar_t* suffix;
};

constexpr AudioConnection kAudioConnections[] = {
    {kAudioEmbedded, nullptr, L""},
    {kAudioAnalog, L"Analog Audio", L"_analog"},
    {kAudioRca, L"Analog RCA Audio", L"_rca"},
    {kAudioXlr, L"Analog XLR Audio", L"_xlr"},
    {kAudioAes, L"AES/EBU Audio", L"_aes"},
};

struct LineIn {
  Option option;
  uint32_t video;
  uint32_t audio;
};

uint64_t EffectiveAudioInputs(IUnknown* card, uint64_t videoInputs) {
  const uint64_t stated = ReadAttribute(card, Attribute::AudioInputs).value_or(0);
  if (stated == 0) return kAudioEmbedded | (videoInputs & kVideoComponent ? kAudioAnalog : 0);
  // The specific analogue connectors stand in for the generic one.
  return stated & (kAudioXlr | kAudioRca) ? stated & ~uint64_t{kAudioAnalog} : stated;
}

HRESULT ListLineIns(IUnknown* card, std::vector<LineIn>& lines) {
  RETURN_HR_IF_NULL(E_NOINTERFACE, Query<IDeckLinkAttributes>(card));
  const uint64_t videoInputs = ReadAttribute(card, Attribute::VideoInputs).value_or(0);
  RETURN_HR_IF(kErrorNotSupported, videoInputs == 0);
  const uint64_t audioInputs = EffectiveAudioInputs(card, videoInputs);

  for (const VideoConnection& video : kVideoConnections) {
    for (const AudioConnection& audio : kAudioConnections) {
      const wchar_t* audioText = audio.text ? audio.text : video.embeddedAudio;
      if (!(videoInputs & video.bit) || !(audioInputs & audio.bit) || !audioText) continue;
      const bool first = lines.empty() || lines.back().video != video.bit;
      lines.push_back({{Format(L"%ws%ws", video.shortName, first ? L"" : audio.suffix),
                        Format(L"%ws & %ws", video.text, audioText)},
                       video.bit,
                       audio.bit});
    }
  }
  return S_OK;
}

void FillConnectionEntry(XMLNodeImpl& choice, const LineIn& line) {
  choice.Set(kChoiceItem, static_cast<uint32_t>(ConfigItem::VideoInput));
  choice.Set(kChoiceValue, line.video);
  choice.Set(kChoiceAudioItem, static_cast<uint32_t>(ConfigItem::AudioInput));
  choice.Set(kChoiceAudioValue, line.audio);
}

}  // namespace

HRESULT SetDeviceIdProp(IUnknown* card, XMLNodeImpl& node, std::wstring_view path) {
  const uint64_t id = ReadAttribute(card, Attribute::PersistentId).value_or(0);
  if (id == 0) {
    node.RemoveAttribute(path);
    return kErrorNotSupported;
  }
  node.Set(path, id);
  return S_OK;
}

HRESULT DescribeLineIns(IUnknown* card, XMLNodeImpl& entry) {
  if (const XMLNodePtr before = entry.GetNode(kLineIn)) before->Clear();
  std::vector<LineIn> lines;
  RETURN_IF_FAILED(ListLineIns(card, lines));

  const XMLNodePtr list = entry.EnsureNode(kLineIn);
  for (const LineIn& line : lines) {
    const XMLNodePtr choice = list->CreateChild(kLineIn);
    choice->Set(kName, line.option.help);
    FillConnectionEntry(*choice, line);
  }
  if (!lines.empty()) list->Set(kName, lines.front().option.help);
  return S_OK;
}

HRESULT DescribeDeckLinkDevice(IUnknown* card, XMLNodeImpl& root) {
  if (const XMLNodePtr before = FindAttributeInfo(root, kLineIn).entry) before->Clear();
  std::vector<LineIn> lines;
  RETURN_IF_FAILED(ListLineIns(card, lines));

  const XMLNodePtr entry = DescribeOptionList(root, kLineIn, {}, OptionSet::Fixed).entry;
  for (const LineIn& line : lines) {
    const XMLNodePtr choice = entry->CreateChild(line.option.value, line.option.help);
    FillConnectionEntry(*choice, line);
    choice->Set(kLineInId, line.video);
  }
  if (!lines.empty()) root.Set(kLineIn, lines.front().option.value);
  return S_OK;
}

}  // namespace zd::decklink
