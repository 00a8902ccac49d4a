/*
 * Hands a picture from one thread to another through a single slot. Offer fills the slot and
 * blocks until JoinTo, on the main input's thread, has copied the picture; ready_ and consumed_
 * tell each side when to go on.
 */
#include "directshow/packer/second_input.h"

#include "foundation/video_props.h"
#include "platform/com/scope_exit.h"
#include "platform/imaging/pixels.h"

namespace zd {
namespace {

bool HoldsPicture(std::span<const uint8_t> bytes, const VideoProps& props) {
  return props.rowBytes >= RowBytes(props.fourcc, props.width) &&
         std::ssize(bytes) >= PictureBytes(props);
}

void PlaceSideBySide(std::span<uint8_t> picture, VideoProps& props, const ReceivedFrame& second) {
  const VideoProps& right = second.props.video;
  // Each early return leaves the picture unjoined, yet JoinTo still succeeds and the frame goes
  // out. The width limit keeps the doubling from overflowing.
  if (IsPlanar(right.fourcc) || right.fourcc != props.fourcc || props.width > INT32_MAX / 2) return;
  const int32_t leftBytes = RowBytes(props.fourcc, props.width);
  const int32_t bothBytes = RowBytes(props.fourcc, 2 * props.width);
  if (bothBytes <= 0 || props.rowBytes < bothBytes) return;
  if (!HoldsPicture(picture, props) || !HoldsPicture(second.video, right)) return;

  // At 4 bytes a pixel, a left picture 640 wide leaves 2560 bytes a row, so a right one 800 wide
  // is cropped from 3200.
  const imaging::Size bytes = {std::min(RowBytes(right.fourcc, right.width), bothBytes - leftBytes),
                               std::min(PropsRows(props), PropsRows(right))};
  imaging::Copy({second.video.data(), right.rowBytes}, {picture.data() + leftBytes, props.rowBytes},
                bytes, 1);
  props.width *= 2;
  props.formatFlags = kStereoSideBySide;
}

}  // namespace

HRESULT SecondInput::Offer(const ReceivedFrame& frame) {
  RETURN_HR_IF(S_FALSE, needsBreak_ && !StartsStream(frame.times));
  RETURN_HR_IF(S_FALSE, interruptions_.WaitFor(consumed_) != WaitEnd::Signalled);
  {
    std::scoped_lock lock(lock_);
    pending_.Assign(frame.buffer);
    consumed_.Reset();
    ready_.Set();
    needsBreak_ = false;
  }
  RETURN_HR_IF(S_OK, interruptions_.WaitFor(consumed_) == WaitEnd::Signalled);
  // Interrupted: the picture is withdrawn so that a later JoinTo cannot take it.
  DropPending();
  return S_FALSE;
}

bool SecondInput::JoinTo(std::span<uint8_t> picture, VideoProps& props) {
  // Runs on every exit, after the copy, so the offering thread is released even when nothing was
  // joined.
  const auto release = OnScopeExit([this] { DropPending(); });
  ReceivedFrame second;
  if (interruptions_.WaitFor(ready_) != WaitEnd::Signalled) return false;
  if (FAILED(second.Read(pending_.Get().Get()))) return false;
  PlaceSideBySide(picture, props, second);
  return true;
}

void SecondInput::DropPending() {
  std::scoped_lock lock(lock_);
  pending_.Reset();
  ready_.Reset();
  consumed_.Set();
}

}  // namespace zd
