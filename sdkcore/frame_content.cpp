#include "sdkcore/frame_content.h"

#include "foundation/safe_copy.h"
#include "foundation/sdk_frame.h"
#include "foundation/text.h"
#include "foundation/video_props.h"
#include "platform/com/bstr.h"
#include "sdkcore/convert_picture.h"
#include "sdkcore/core.h"

namespace zd::core {
namespace {

bool MaySharePicture(CopyKind kind) {
  switch (kind) {
    case CopyKind::Relabel:
    case CopyKind::Duplicate: return true;
    case CopyKind::Repeat:
    case CopyKind::Writable:
    case CopyKind::ReaderCopy: return false;
  }
  throw ComError(E_INVALIDARG);
}

void ChangePixelFormat(FrameContent& content, FourCC fourcc) {
  RequireDescribedPicture(content);
  const VideoProps& from = content.props.video;
  VideoProps to = from;
  to.fourcc = fourcc;
  to.rowBytes = RowBytes(fourcc, from.width);
  if (!IsRGB(from.fourcc) || !IsRGB(fourcc)) {
    to.height = IsRGB(fourcc) ? -PropsRows(from) : PropsRows(from);
  }
  if (to.rowBytes == 0) throw ComError(E_INVALIDARG);

  SharedBytes converted = TheCore().pictures.Take(PictureBytes(to));
  ThrowIfFailed(ConvertPicture(from, content.picture.bytes, to, converted.bytes));
  ++TheCore().pictureCopies;
  content.picture = std::move(converted);
  content.props.video = to;
}

// The interfaces cannot list names, so only those that the SDK defines come across.
void ImportAttachments(IMFrame_I* frame, FrameContent& content) {
  constexpr int kLastAncillaryLine = 49;

  for (const wchar_t* name :
       {kSideDataVanc, kSideDataCea608, kSideDataCea708, kSideDataAtscCaptions}) {
    const std::span<const uint8_t> bytes = FrameGetSideData(frame, name);
    if (!bytes.empty()) content.sideData.Add(name, {.bytes = {bytes.begin(), bytes.end()}});
  }
  for (const wchar_t* name :
       {kValueCaptureTime, kValueHardwareTime, kValueTimeSincePut, kValueTimeWaited}) {
    if (const auto value = FrameGetNamedValue(frame, name)) {
      content.sideData.Add(name, {.value = reinterpret_cast<const void*>(*value)});
    }
  }
  for (int line = 1; line <= kLastAncillaryLine; ++line) {
    const std::wstring name = Format(L"ANC.Line.%d", line);
    Bstr text;
    frame->GetPropertyText(Bstr(name).Get(), text.Put());
    if (text) content.texts.Add(name, std::wstring(text.View()));
  }
}

}  // namespace

SharedBytes NewAudio(size_t size, const void* bytes) {
  SharedBytes audio = TheCore().audio.Take(size);
  if (bytes) {
    std::copy_n(static_cast<const uint8_t*>(bytes), size, audio.bytes.data());
  } else {
    std::ranges::fill(audio.bytes, 0);
  }
  return audio;
}

SharedBytes NewPicture(size_t size, const void* bytes) {
  if (size == 0) return {};
  SharedBytes picture = TheCore().pictures.Take(size);
  if (!SafeCopy(picture.bytes.data(), bytes, size)) throw ComError(E_POINTER);
  ++TheCore().pictureCopies;
  return picture;
}

void Separate(FrameContent& content, CopyKind kind, FourCC fourcc) {
  const bool maySharePicture = MaySharePicture(kind);
  if (fourcc != 0 && fourcc != content.props.video.fourcc) {
    ChangePixelFormat(content, fourcc);
  } else if (!maySharePicture) {
    content.picture = NewPicture(content.picture.bytes.size(), content.picture.bytes.data());
  }

  if (kind == CopyKind::Duplicate) {
    content.audio = {};
    content.props.audio = {};
  } else {
    content.audio = NewAudio(content.audio.bytes.size(), content.audio.bytes.data());
  }
}

FrameContent ImportContent(IUnknown* frame) {
  const auto source = Query<IMFrame_I>(frame);
  if (!source) throw ComError(E_NOINTERFACE);
  FrameBufferInfo info;
  ThrowIfFailed(source->GetBufferInfo(&info));

  FrameContent content{.props = info.props, .times = info.times};
  if (info.video) content.picture = NewPicture(info.videoBytes, info.video);
  if (info.audio) content.audio = NewAudio(info.audioBytes, info.audio);
  ImportAttachments(source.Get(), content);
  return content;
}

void RequireDescribedPicture(const FrameContent& content) {
  const VideoProps& video = content.props.video;
  const int32_t shortestRow = RowBytes(video.fourcc, video.width);
  const bool described = video.width > 0 && video.height != 0 && shortestRow > 0 &&
                         (video.rowBytes == 0 || video.rowBytes >= shortestRow);
  if (!described || std::cmp_greater(PictureBytes(video), content.picture.bytes.size())) {
    throw ComError(E_INVALIDARG);
  }
}

}  // namespace zd::core
