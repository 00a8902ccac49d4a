#include "decklink/playout/ancillary_output.h"

#include "decklink/common/timecode_format.h"
#include "decklink/playout/described_packets.h"
#include "decklink/playout/settings.h"
#include "foundation/pixel_format.h"
#include "foundation/sdk_frame.h"
#include "media/ancillary/line21_picture.h"
#include "media/ancillary/vanc_records.h"
#include "media/timecode/timecode.h"

namespace zd::decklink::playout {
namespace {

CaptionSideData CaptionsOf(IUnknown* frame) {
  return {.c608 = FrameGetSideData(frame, kSideDataCea608),
          .c708 = FrameGetSideData(frame, kSideDataCea708),
          .ga94 = FrameGetSideData(frame, kSideDataAtscCaptions)};
}

}  // namespace

// The VANC lines of one card frame, and whether any has been written.
class AncillaryOutput::Vanc {
 public:
  Vanc(IDeckLinkVideoFrameAncillary& lines, const VideoProps& target)
      : lines_(lines), width_(target.width), isNtsc_(target.format == eMVF_NTSC) {}

  // Without bytes when the card has no such line.
  V210Line Line(int number) const {
    void* bytes = nullptr;
    if (FAILED(lines_.GetLineBuffer(number, &bytes)) || !bytes) return {};
    return {{static_cast<uint8_t*>(bytes), static_cast<size_t>(RowBytes(kV210, width_))}, width_};
  }

  // In NTSC, line 21 belongs to the caption waveform.
  V210Line LineUnlessWaveform(int number) const {
    constexpr int kWaveformLine = 21;
    return isNtsc_ && number == kWaveformLine ? V210Line{} : Line(number);
  }

  bool written = false;

 private:
  IDeckLinkVideoFrameAncillary& lines_;
  const int32_t width_;
  const bool isNtsc_;
};

AncillaryOutput::AncillaryOutput(const XMLNodeImpl& settings) : settings_(settings) {
  for (int line = 1; line <= kLastAncOutputLine; ++line) lineNames_.emplace_back(AncLineName(line));
}

void AncillaryOutput::SetCardModel(std::wstring_view model) {
  alwaysTakesVanc_ = model.find(L"Quad 2") != model.npos || model.find(L"4K") != model.npos;
}

std::optional<Cea608Pairs> AncillaryOutput::BeginFrame(const OutgoingFrame& frame,
                                                       const VideoProps& target) {
  if (frame.StartsStream()) captions_.OnStreamBreak();
  if (!HasLine21(target.format)) return std::nullopt;
  return captions_.Line21Pairs(CaptionsOf(frame.buffer.Get()), settings_.Get(kCaptionOutput));
}

void AncillaryOutput::OutputAncillary(const OutgoingFrame& frame, const VideoProps& target,
                                      IDeckLinkOutput& output,
                                      IDeckLinkMutableVideoFrame& cardFrame) {
  const bool wanted = settings_.Get(kSendAncPackets) ||
                      settings_.Get(kCaptionOutput) & (kCaptionsAsCea608Packet | kCaptionsAsCdp);
  ComPtr<IDeckLinkVideoFrameAncillary> lines;
  if (wanted && (alwaysTakesVanc_ || target.fourcc == kV210)) {
    output.CreateAncillaryData(PixelFormat::Yuv10, lines.Put());
  }
  if (lines) {
    Vanc vanc(*lines, target);
    OutputVanc(frame.buffer.Get(), target, vanc);
    if (vanc.written) cardFrame.SetAncillaryData(lines.Get());
  }
  captions_.EndFrame();
  OutputTimecode(frame.times.timecode, target.format, cardFrame);
}

// Later steps write over earlier ones.
void AncillaryOutput::OutputVanc(IUnknown* frame, const VideoProps& target, Vanc& vanc) {
  const int32_t copy = settings_.Get(kCopyVanc);
  const auto copyLines = [&](V210Line (Vanc::*lineOf)(int) const) {
    vanc.written |= CopyVancRecords(FrameGetSideData(frame, kSideDataVanc),
                                    [&](int number) { return (vanc.*lineOf)(number).bytes; }) > 0;
  };
  if (copy == kCopyVancBeforeCaptions) copyLines(&Vanc::Line);

  const int captionLine = settings_.Get(kCaptionLine);
  const int captionStart = settings_.Get(kCaptionOffset);
  const int captionEnd = WriteCaptions(frame, target.rate, vanc.Line(captionLine), captionStart);
  vanc.written |= captionEnd != captionStart;

  if (copy >= kCopyVancAfterCaptions) copyLines(&Vanc::LineUnlessWaveform);
  if (settings_.Get(kSendAncPackets)) {
    vanc.written |= AncPacketsFromProps(frame, vanc, captionLine, captionEnd) > 0;
  }
}

int AncillaryOutput::WriteCaptions(IUnknown* frame, double rate, V210Line line, int offset) {
  return captions_.WriteVanc(CaptionsOf(frame), settings_.Get(kCaptionOutput), rate, line, offset);
}

int AncillaryOutput::AncPacketsFromProps(IUnknown* frame, Vanc& vanc, int captionLine,
                                         int captionOffset) const {
  const auto texts = Query<IMFrame_I>(frame);
  int written = 0;
  for (int line = 1; texts && line <= kLastAncOutputLine; ++line) {
    Bstr xml;
    if (FAILED(texts->GetPropertyText(lineNames_[line - 1].Get(), xml.Put())) || !xml) continue;
    written += WriteDescribedPackets(xml.View(), vanc.LineUnlessWaveform(line),
                                     line == captionLine ? captionOffset : 0);
  }
  return written;
}

void AncillaryOutput::OutputTimecode(const FrameTimecode& timecode, uint32_t format,
                                     IDeckLinkMutableVideoFrame& cardFrame) const {
  if (IsAbsent(timecode) || !settings_.Get(kSendTimecode)) return;
  const auto kind = OutputTimecodeFormat(settings_.Get(kTimecodeFormat), format);
  if (!kind) return;
  const CardTimecode card = TimecodeToCard(timecode);
  cardFrame.SetTimecodeFromComponents(*kind, card.hours, card.minutes, card.seconds, card.frames,
                                      card.dropFrame ? kCardDropFrame : 0);
}

}  // namespace zd::decklink::playout
