// What a simulated card is. As it stands, one that can do everything.
#pragma once

#include "platform/decklink/codes.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace zd::sim {

struct CardProfile {
  using enum decklink::Attribute;

  std::wstring modelName = L"Simulated Card";
  std::wstring displayName;  // The model name when empty.

  // Asking for one that is not here fails.
  std::map<decklink::Attribute, int64_t> attributes = {
      {PersistentId, 0x51D0},
      {VideoInputs, decklink::kVideoSdi | decklink::kVideoHdmi},
      {AudioInputs, decklink::kAudioEmbedded | decklink::kAudioAes},
      {VideoOutputs, decklink::kVideoSdi | decklink::kVideoHdmi},
      {MaxAudioChannels, 16},
      {FullDuplex, true},
      {FormatDetection, true},
      {SerialPort, true},
      {IdleOutput, true},
      {Bypass, true},
      {InternalKeying, true},
      {ExternalKeying, true},
      {HdKeying, true},
  };
  // The older output and configuration identifiers are answered too, unless they are listed.
  std::vector<IID> missingInterfaces;
  // What another program is doing with the card; its own input and output add to this.
  uint32_t busy = 0;
  decklink::ReferenceStatus reference = decklink::ReferenceStatus::None;

  std::set<decklink::DisplayMode> refusedModes;
  std::set<decklink::PixelFormat> refusedPixelFormats;
  uint32_t refusedInputFlags = 0;
  uint32_t refusedOutputFlags = 0;
  // Those above the card's maximum are refused as well.
  std::set<uint32_t> audioChannels = {2, 8, 16};
  std::set<uint32_t> audioBits = {16, 32};
};

}  // namespace zd::sim
