/*
 * Makes a card frame out of a client's picture, copying only when it must. The client's memory is
 * first offered to the pool; the card then creates its frame, and the address of the frame's bytes
 * tells whether the offer was taken. If not, the picture is converted into the card's buffer, and
 * only there are keying and captions applied. Conversion takes the shortest way the two layouts
 * allow, with a detour through an 8-bit picture for v210.
 */
#include "decklink/playout/picture_writer.h"

#include "decklink/common/format_maps.h"
#include "decklink/playout/settings.h"
#include "foundation/pixel_rows.h"
#include "media/ancillary/line21_picture.h"
#include "media/video/results.h"

namespace zd::decklink::playout {
namespace {

constexpr size_t kBgraBytes = 4;

// Two half-size eyes in one picture are an ordinary picture to an output that is not 3D.
VideoProps SourceProps(VideoProps source, const VideoProps& target) {
  // A full-size flag on either side is enough to keep the source's stereo layout.
  if (!((source.formatFlags | target.formatFlags) & kStereoFullSize)) {
    source.format = FormatIndex(source.format);
    source.formatFlags = 0;
  }
  return source;
}

// Rows are compared here, not the direction they run in; HaveSameLayout tests that separately.
bool HaveSameSize(const VideoProps& a, const VideoProps& b) {
  return a.width == b.width && PropsRows(a) == PropsRows(b);
}

// Whether the rows of one can stand for those of the other.
bool HaveSameLayout(const VideoProps& a, const VideoProps& b) {
  // Scan signs clash only when they are opposite: 1 and -1 give -1 and fail, while a 0 goes with
  // either. Row bytes may differ, since a loan takes over the source's and ConvertBuffer is told
  // both.
  return HaveSameSize(a, b) && FourCCEquivalent(a.fourcc, b.fourcc) &&
         IsBottomUp(a) == IsBottomUp(b) && FormatScanSign(a) * FormatScanSign(b) >= 0;
}

void ShowAlphaAsGrey(std::span<uint8_t> picture) {
  constexpr uint32_t kEveryColour = 0x010101;
  for (size_t at = 0; at + kBgraBytes <= picture.size(); at += kBgraBytes) {
    // An alpha of 0x80 becomes 0x00808080, stored as 80 80 80 00. Even 0xFF gives only 0x00FFFFFF,
    // so nothing spills into the top byte and the alpha itself ends up 0.
    const uint32_t grey = picture[at + kBgraBytes - 1] * kEveryColour;
    std::memcpy(&picture[at], &grey, kBgraBytes);
  }
}

// A keyer wants straight colour. Every raster of a card is a whole number of the kernel's steps.
void PrepareForKeying(std::span<uint8_t> picture, Keying keying) {
  // Both ways work in place and need the alpha still in the fourth byte. In the second, white at
  // half alpha, stored as 128 with alpha 128, goes back to 255.
  if (keying == Keying::Key) return ShowAlphaAsGrey(picture);
  UnpremultiplyAlphaSSE(picture.data(), picture.data(), picture.size() / kBgraBytes);
}

}  // namespace

HRESULT PictureWriter::MakeCardFrame(IDeckLinkOutput& output, const OutgoingFrame& frame,
                                     PictureJob job,
                                     ComPtr<IDeckLinkMutableVideoFrame>& cardFrame) {
  VideoProps& target = job.target;
  const VideoProps source = SourceProps(frame.props.video, target);
  // Keeps a picture that is shorter than its format claims from being lent or read past its end.
  RETURN_HR_IF(E_INVALIDARG, ImageSizeFromProps(source) > std::ssize(frame.picture));

  const bool keys =
      job.keying != Keying::Disabled && source.fourcc == kARGB32 && target.fourcc == kRGB32;
  // Keying and captions rewrite pixels, so either of them rules out a loan.
  const bool lends =
      !keys && !job.line21 && HaveSameLayout(source, target) && settings_.Get(kLendPictures);
  if (lends && pool_.OfferFrameBuffer(frame.buffer.Get(), frame.picture)) {
    // The card must step through lent memory by the client's row length. When the offer is
    // declined, the card's own stays.
    target.rowBytes = source.rowBytes;
  }
  RETURN_IF_FAILED(CreateCardFrame(output, target, cardFrame));

  void* bytes = nullptr;
  RETURN_IF_FAILED(cardFrame->GetBytes(&bytes));
  // The same address means that the frame lies in the client's memory and is complete already.
  RETURN_HR_IF(S_OK, bytes == frame.picture.data());
  RETURN_IF_FAILED(Convert(frame.picture.data(), bytes, source, target));

  const std::span picture(static_cast<uint8_t*>(bytes), static_cast<size_t>(PictureBytes(target)));
  if (keys) PrepareForKeying(picture, job.keying);
  // Captions come after keying, which would otherwise rewrite their pixels as well.
  if (job.line21) WriteLine21Captions(picture, target, *job.line21);
  return S_OK;
}

HRESULT PictureWriter::CreateCardFrame(IDeckLinkOutput& output, const VideoProps& props,
                                       ComPtr<IDeckLinkMutableVideoFrame>& cardFrame) {
  constexpr int64_t kRetryInterval = 10 * kTicksPerMillisecond;
  // An offer that stayed would have a later frame converted into this client's picture.
  const auto withdraw = OnScopeExit([this] { pool_.WithdrawOffer(); });

  const PreciseClock waited;
  HRESULT result = S_OK;
  // Only a lack of buffers is worth another try, every 10 ms and so about a hundred times at most.
  // An interrupted wait ends the loop early, and the caller gets the same E_OUTOFMEMORY.
  do {
    result = output.CreateVideoFrame(props.width, PropsRows(props), props.rowBytes,
                                     PixelFormatFromFourcc(props.fourcc), 0, cardFrame.Put());
  } while (result == E_OUTOFMEMORY && ClockNow(waited) < kLongestStall &&
           pacer_.Wait(kRetryInterval));
  RETURN_IF_FAILED(result);
  // Success without a frame becomes an error, because MakeCardFrame uses the pointer unchecked.
  return cardFrame ? S_OK : E_UNEXPECTED;
}

HRESULT PictureWriter::Convert(const void* from, void* to, const VideoProps& source,
                               const VideoProps& target) {
  if (HaveSameLayout(source, target)) return converter_.ConvertBuffer(from, to, source, target);
  const ScalingMethod method = ResolveScalingMethod(&settings_, source, target);
  if (target.fourcc == kV210) return ConvertToV210(from, to, source, target, method);
  return converter_.Convert(from, to, source, target, method);
}

// The converter writes v210 only from 4:2:2 that needs no scaling.
HRESULT PictureWriter::ConvertToV210(const void* from, void* to, const VideoProps& source,
                                     const VideoProps& target, ScalingMethod method) {
  constexpr int32_t kTallestSdRaster = 625;

  if (HaveSameSize(source, target) &&
      (FourCCEquivalent(source.fourcc, kUYVY) || source.fourcc == kV210)) {
    const HRESULT result = converter_.Convert(from, to, source, target, method);
    // Only a missing converter leads on to the detour; success and every other failure are final.
    RETURN_HR_IF(result, result != kErrorNoConverter);
  }

  VideoProps between = target;
  // The source's rows decide, not the target's: 1080 rows go by way of HDYC, 576 by way of UYVY.
  between.fourcc = PropsRows(source) > kTallestSdRaster ? kHDYC : kUYVY;
  // The copied value belongs to v210, where 1920 pixels take 5120 bytes; at two bytes a pixel they
  // take 3840.
  between.rowBytes = PropsRowBytes(between);
  RETURN_IF_FAILED(eightBit_.Alloc(PictureBytes(between)));
  // Scaling is all done in this step, as the picture in between has the target's size. The last
  // step only repacks it.
  RETURN_IF_FAILED(converter_.Convert(from, eightBit_.Data(), source, between, method));
  return converter_.ConvertBuffer(eightBit_.Data(), to, between, target);
}

}  // namespace zd::decklink::playout
