/*
 * Writes the renderer's initial settings into a node, with explicit values where the start should
 * differ from the fallback: kLiveBuffersMax starts at 3 but falls back to 0. Moving a line changes
 * the order that clients see.
 */
#include "decklink/playout/settings.h"

#include "media/video/options.h"

namespace zd::decklink::playout {

// Clients list the settings in this order.
void PresetSettings(XMLNodeImpl& root) {
  root.Preset(kLowDelay);
  root.Set(kDirectOutput, true);
  root.Preset(kAudioThread, kLendPictures, kOwnBuffers, kCaptionOutput);
  root.Set(kBypassWaitFrames, 30);
  root.Preset(kSendTimecode, kCaptionLine, kCaptionOffset, kTenBit);
  root.Set(kFileBuffers, 1);
  root.Set(kLiveBuffersMin, 1);
  root.Set(kLiveBuffersMax, 3);
  root.Set(kSelectFirstCard, true);
  root.Set(kQueuePriority, THREAD_PRIORITY_TIME_CRITICAL);
  root.Set(kScalingQuality.key, std::wstring_view(L"auto"));
  root.Set(kCopyVanc, kCopyVancAfterCaptions);
  root.Preset(kSendAncPackets, kTimecodeFormat, kPersistOnClose, kCrop, kMirror, kRotate);
}

}  // namespace zd::decklink::playout
