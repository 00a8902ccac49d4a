/*
 * Offers the encoder's options as described properties and turns the chosen values into an
 * encoding mode for the device. The descriptions carry more than help text: each option or entry
 * also stores the device's setting identifier, and sometimes the value to set. BuildEncodingMode
 * starts from the chosen preset and lets Apply read those stored numbers back to adjust a mutable
 * copy. The settings must therefore be described before a mode is built from them.
 */
#include "bmdstreaming/encoder_settings.h"

#include "foundation/text.h"
#include "proptree/option_list.h"

#include <algorithm>

namespace zd::streaming {
namespace {

using enum EncoderSetting;
using EncodingMode = ComPtr<IBMDStreamingVideoEncodingMode>;

constexpr TextSetting kPreset{L"encoding_preset", L"native"};
constexpr TextSetting kProfile{L"h264_profile", L"high"};
constexpr TextSetting kEntropyCoding{L"h264_entropy_coding", L"cabac"};
constexpr TextSetting kBFrames{L"h264_b_frames", L"true"};
constexpr TextSetting kVideoBitrate{L"video_bitrate", L"default"};
constexpr TextSetting kAudioChannels{L"audio_channels", L"2"};
constexpr TextSetting kAudioBitrate{L"audio_bitrate", L"default"};

// What goes on top of the preset, in this order.
constexpr std::wstring_view kAdjustments[] = {kProfile.key, kEntropyCoding.key, kVideoBitrate.key,
                                              kAudioChannels.key, kAudioBitrate.key};

// The items of a description that are meant for the device.
constexpr Setting<int32_t> kPresetId{L"preset_id", 0};
constexpr std::wstring_view kSettingId = L"cfg_id";
constexpr std::wstring_view kSettingValue = L"cfg_val";

constexpr std::wstring_view kBoolType = L"bool";
constexpr std::wstring_view kIntType = L"int";

struct Choice {
  const wchar_t* value;
  const wchar_t* help;
  uint32_t code;
};

// The codes are compared with the identifiers that the device reports for its presets. They are
// not positions in this table, and the numbering has a gap after 3.
constexpr Choice kPresets[] = {
    {L"native", L"Native", 0},           {L"native_p", L"Native (Progressive)", 1},
    {L"apple_tv", L"AppleTV", 2},        {L"ipad", L"iPad / iPhone 4", 3},
    {L"youtube720", L"YouTube 720p", 5}, {L"youtube1080", L"YouTube 1080p", 6},
};
constexpr Choice kProfiles[] = {
    {L"high", L"High Profile", kProfileHigh},
    {L"main", L"Main Profile", kProfileMain},
    {L"baseline", L"BaseLine Profile", kProfileBaseline},
};
constexpr Choice kEntropyCodings[] = {
    {L"cavlc", L"Context-Adaptive variable-length coding (CAVLC)", kEntropyCavlc},
    {L"cabac", L"Context-Adaptive binary arithmetic coding (CABAC)", kEntropyCabac},
};
constexpr Choice kChannelCounts[] = {{L"2", L"Stereo", 2}, {L"6", L"5.1 Channels", 6}};

// The codes are the values of a setting or, without one, the identifiers of presets.
void DescribeChoices(XMLNodeImpl& settings, const TextSetting& property, std::wstring_view help,
                     std::span<const Choice> choices, std::optional<EncoderSetting> setting = {}) {
  // The options must be added in the order of the choices, because the loop below pairs the two by
  // index.
  std::vector<Option> options;
  for (const Choice& choice : choices) options.push_back({choice.value, choice.help});
  const OptionList list = DescribeOptionList(settings, property.key, options, OptionSet::Fixed);
  list.entry->SetText(help);

  for (size_t i = 0; i < choices.size(); ++i) {
    XMLNodeImpl& option = *list.options[i];
    // The option "main" of the profile gets the identifier of Profile and the value kProfileMain,
    // while the preset "youtube720" gets only preset_id 5.
    if (setting) {
      option.Set(kSettingId, static_cast<uint32_t>(*setting));
      option.Set(kSettingValue, choices[i].code);
    } else {
      option.Set(kPresetId, static_cast<int32_t>(choices[i].code));
    }
  }
}

void DescribeValue(XMLNodeImpl& settings, const TextSetting& property, std::wstring_view type,
                   std::wstring_view help, EncoderSetting setting) {
  // No value is stored here, which tells Apply to take it from the property itself.
  DescribeTyped(settings, property.key, type, help)
      ->Set(kSettingId, static_cast<uint32_t>(setting));
}

EncodingMode FindPreset(IBMDStreamingDeviceInput& device, DisplayMode input, uint32_t id) {
  ComPtr<IBMDStreamingVideoEncodingModePresetIterator> presets;
  device.GetVideoEncodingModePresetIterator(input, presets.Put());
  // The device lists its presets for a given input mode, so the same identifier can be found for
  // one input and missing for another. No iterator and no match both end in an empty result.
  for (EncodingMode preset; presets && presets->Next(preset.Put()) == S_OK && preset;) {
    if (preset->GetPresetID() == id) return preset;
  }
  return nullptr;
}

void Apply(const XMLNodeImpl& settings, std::wstring_view key,
           IBMDStreamingMutableVideoEncodingMode& mode) {
  // For a property with options this is the selected one, with its own identifier and value.
  // Otherwise the property's entry is used, which has an identifier and a type.
  XMLNodePtr described = SelectFrom(settings, key);
  if (!described) described = FindAttributeInfo(settings, key).entry;
  // There is none for a value that is not among the options.
  const auto id = described ? described->Find<uint32_t>(kSettingId) : std::nullopt;
  // Without an identifier the preset's own value stays in force.
  if (!id) return;

  const EncoderSetting setting{*id};
  // Setting audio_channels to "6" selects the option whose stored value is 6, and that number is
  // what the device gets, not the text.
  if (const auto code = described->Find<uint32_t>(kSettingValue)) {
    mode.SetInt(setting, *code);
  } else if (described->FindText(kInfoType) == kBoolType) {
    // A flag is written even when it is false, as false is a real choice and must be able to
    // override the preset.
    mode.SetFlag(setting, settings.Get(key, false));
  } else if (const int32_t number = settings.Get(key, 0); number != 0) {
    mode.SetInt(setting, number);
  }
}

}  // namespace

void PresetEncoderSettings(XMLNodeImpl& settings) {
  settings.Preset(kPreset, kProfile, kEntropyCoding, kBFrames, kVideoBitrate, kAudioChannels,
                  kAudioBitrate);
}

// Apply depends on the identifiers stored here; a property that is not described has no effect on
// the mode.
void DescribeEncoderSettings(XMLNodeImpl& settings) {
  DescribeChoices(settings, kPreset, L"Encoding Mode Preset", kPresets);
  DescribeChoices(settings, kProfile, L"H.264 Video Coding Profile", kProfiles, Profile);
  DescribeChoices(settings, kEntropyCoding, L"H.264 Entropy Coding Options", kEntropyCodings,
                  EntropyCoding);
  DescribeValue(settings, kBFrames, kBoolType, L"Has B-Frames flag", HasBFrames);
  DescribeValue(settings, kVideoBitrate, kIntType, L"Video Bitrate (Kbps)", VideoBitrate);
  DescribeChoices(settings, kAudioChannels, L"Audio Channels", kChannelCounts, AudioChannels);
  DescribeValue(settings, kAudioBitrate, kIntType, L"Audio Bitrate (Kbps)", AudioBitrate);
}

bool IsAppliedToEncoder(std::wstring_view name) {
  // Compared without regard to case, so a name matches however the client has spelled it.
  const auto isName = [name](std::wstring_view key) { return EqualsNoCase(key, name); };
  return isName(kPreset.key) || std::ranges::any_of(kAdjustments, isName);
}

EncodingMode BuildEncodingMode(const XMLNodeImpl& settings, IBMDStreamingDeviceInput& device,
                               DisplayMode input) {
  const XMLNodePtr option = SelectFrom(settings, kPreset.key);
  // With no option selected the fallback identifier 0 is used, which is the "native" preset.
  EncodingMode base =
      FindPreset(device, input, option ? option->Get(kPresetId) : kPresetId.fallback);
  // If the device does not offer that preset for this input, the mode that it has now serves as
  // the base.
  if (!base) device.GetVideoEncodingMode(base.Put());

  ComPtr<IBMDStreamingMutableVideoEncodingMode> mode;
  // The adjustments go to a mutable copy, so the preset itself is not changed.
  if (base) base->CreateMutableVideoEncodingMode(mode.Put());
  // Reached when the device gives neither a base nor a copy; the caller must be ready for an empty
  // result.
  if (!mode) return nullptr;
  for (const std::wstring_view key : kAdjustments) Apply(settings, key, *mode);
  return mode.As<IBMDStreamingVideoEncodingMode>();
}

}  // namespace zd::streaming
