#include "decklink/capture/frame_vanc.h"

#include "decklink/capture/settings.h"
#include "decklink/common/format_maps.h"
#include "foundation/hex_text.h"
#include "foundation/pixel_format.h"
#include "media/ancillary/anc_packet.h"
#include "media/ancillary/caption_capture.h"
#include "media/ancillary/line21_picture.h"
#include "media/ancillary/vanc_dump.h"
#include "media/ancillary/vanc_records.h"
#include "platform/com/bstr.h"
#include "proptree/xml_writer.h"

namespace zd::decklink::capture {
namespace {

// The lines are as wide as the picture, but have a pixel format of their own.
VideoProps LinePropsOf(IDeckLinkVideoFrameAncillary& ancillary, VideoProps picture) {
  picture.fourcc = FourccFromPixelFormat(ancillary.GetPixelFormat(), picture.width);
  picture.rowBytes = RowBytes(picture.fourcc, picture.width);
  return picture;
}

std::optional<std::span<const uint8_t>> ReadLine(IDeckLinkVideoFrameAncillary& ancillary, int line,
                                                 size_t rowBytes) {
  void* bytes = nullptr;
  if (FAILED(ancillary.GetLineBuffer(line, &bytes))) return std::nullopt;
  // A null buffer from a successful call gives an empty line, which the reader's caller can tell
  // from the nullopt of a failure.
  return std::span(static_cast<const uint8_t*>(bytes), bytes ? rowBytes : 0);
}

// A lone packet stands for its line.
std::wstring DescribePackets(const AncLine& line) {
  const XMLNodePtr node = CreateNode(AncLineName(line.number));
  for (const AncPacket& packet : line.packets) {
    const XMLNodePtr child = node->CreateChild(L"packet", HexEncodeBytes(packet.data));
    child->Set(L"DID", uint32_t{packet.did});
    // In a type 1 packet the word after the DID is a data block number; in type 2 it is a
    // secondary ID.
    child->Set(IsType1Did(packet.did) ? L"DBN" : L"SDID", uint32_t{packet.sdid});
  }
  // One packet is saved as its own node without the line around it; several are saved as children
  // of the line's node.
  return SaveXML(line.packets.size() == 1 ? *node->GetChildAt(0) : *node);
}

// Both answer whether there was anything to attach.

bool AttachCaptions(const VancBlock& block, IMFrame_I& frame) {
  const CapturedCaptions captions = FindCaptions(block.Words());
  if (!captions.c708.empty()) FrameSetSideData(&frame, kSideDataCea708, captions.c708);
  if (captions.c608) FrameSetSideData(&frame, kSideDataCea608, captions.c608->Bytes());
  return captions.c608 || !captions.c708.empty();
}

bool AttachPackets(const VancBlock& block, IMFrame_I& frame) {
  const std::vector<AncLine> lines = FindAncPackets(block.Words(), block.WordsPerLine());
  for (const AncLine& line : lines) {
    frame.SetPropertyText(Bstr(AncLineName(line.number)).Get(), Bstr(DescribePackets(line)).Get());
  }
  return !lines.empty();
}

void AttachLine21Captions(const FrameDraft& draft) {
  if (const auto pairs = FindLine21Captions(FramePicture(draft.frame.Get()), draft.props.video)) {
    FrameSetSideData(draft.frame.Get(), kSideDataCea608, pairs->Bytes());
  }
}

}  // namespace

const LineList& FrameVanc::CachedLineList::Of(const std::wstring& text) {
  // The text is parsed again only when it changes, not for each frame. An empty text matches the
  // initial text_ and gives the default list.
  if (text != text_) list_ = LineList(text_ = text);
  return list_;
}

void FrameVanc::Attach(IDeckLinkVideoInputFrame& video, const XMLNodeImpl& settings,
                       const FrameDraft& draft) {
  const bool raw = settings.Get(kCaptureVancLines);
  const bool decoded = settings.Get(kCaptureCaptions) || settings.Get(kCapturePackets);
  ComPtr<IDeckLinkVideoFrameAncillary> ancillary;
  if (!(raw || decoded) || FAILED(video.GetAncillaryData(ancillary.Put())) || !ancillary) return;

  const VideoProps lineProps = LinePropsOf(*ancillary, draft.props.video);
  // Captures locals by reference, so the reader must not outlive this call.
  const VancLineReader read = [&](int line) {
    return ReadLine(*ancillary, line, lineProps.rowBytes);
  };
  if (raw) {
    CaptureVancLines(rawLines_.Of(settings.Get(kVancLines)), lineProps.rowBytes, read, records_);
    if (!records_.empty()) FrameSetSideData(draft.frame.Get(), kSideDataVanc, records_);
  }
  if (decoded) CaptureVanc(read, lineProps, settings, draft);
}

void FrameVanc::CaptureVanc(const VancLineReader& read, const VideoProps& lineProps,
                            const XMLNodeImpl& settings, const FrameDraft& draft) {
  // Without caption lines of their own, the decoders use the lines chosen for raw capture.
  const std::wstring lines = settings.Get(kCaptionLines, settings.Get(kVancLines));
  block_.Read(captionLines_.Of(lines), lineProps, read);
  // When no words were read, the frame gets neither a dump nor the search of the picture below.
  if (block_.Words().empty()) return;
  if (IsAbsolutePath(lines)) Dump(lines);

  // The two searches are independent: finding captions does not stop the packets from being
  // attached. A search that is switched off counts as finding nothing.
  const bool captions = settings.Get(kCaptureCaptions) && AttachCaptions(block_, *draft.frame);
  const bool packets = settings.Get(kCapturePackets) && AttachPackets(block_, *draft.frame);
  if (!captions && !packets) AttachLine21Captions(draft);
}

// A dump is an aid to diagnosis: when it fails, the capture goes on.
void FrameVanc::Dump(const std::wstring& path) {
  if (!dump_) {
    // Created once and kept open, so the records of later frames follow one another in the file. A
    // changed path has no effect until CloseDump.
    dump_ = UniqueHandle(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  }
  if (!dump_) return;
  const std::vector<uint8_t> record = VancDumpRecord(block_.Words());
  DWORD written = 0;
  WriteFile(dump_.Get(), record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
}

}  // namespace zd::decklink::capture
