/*
 * Forwards seeking calls to the pins upstream of the filter. Each forwarded call gets a new list
 * from UpstreamPins, whose references keep the pins alive until it returns. A question goes to one
 * pin through AskOne, a change of format or rate to the pins in turn through TellAll, and
 * SetPositions has its own loop because it must restore its arguments and choose which audio to
 * move. With nothing connected, the first two answer E_NOTIMPL and SetPositions answers
 * VFW_E_NOT_CONNECTED.
 */
#include "directshow/sink/upstream_seeking.h"

#include "platform/com/out.h"

namespace zd {
namespace {

template <class Method, class... Arguments>
HRESULT Forward(const ComPtr<IPin>& pin, Method method, Arguments... arguments) {
  // A pin without IMediaSeeking answers E_NOTIMPL, which the callers treat like any other failure.
  const auto seeking = pin.As<IMediaSeeking>();
  return seeking ? (*seeking.*method)(arguments...) : E_NOTIMPL;
}

}  // namespace

PinList UpstreamSeeking::ConnectedPins(VideoTurn turn) {
  Upstream upstream = UpstreamPins();
  PinList pins = std::move(upstream.audio);
  if (upstream.video) {
    pins.insert(turn == VideoTurn::First ? pins.begin() : pins.end(), upstream.video);
  }
  return pins;
}

template <class Method, class... Arguments>
HRESULT UpstreamSeeking::AskOne(Method method, Arguments... arguments) noexcept try {
  const PinList pins = ConnectedPins(VideoTurn::First);
  return pins.empty() ? E_NOTIMPL : Forward(pins.front(), method, arguments...);
}
CATCH_RETURN()

template <class Method, class Argument>
HRESULT UpstreamSeeking::TellAll(VideoTurn turn, Method method, Argument argument) noexcept try {
  const PinList pins = ConnectedPins(turn);
  // The first failure ends the round: pins already told keep the change, and those after it are
  // not told.
  for (const auto& pin : pins) RETURN_IF_FAILED(Forward(pin, method, argument));
  return pins.empty() ? E_NOTIMPL : S_OK;
}
CATCH_RETURN()

HRESULT UpstreamSeeking::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                                      DWORD stopFlags) try {
  // Held for the whole round, so that two seeks at once cannot leave the pins at different
  // positions.
  std::scoped_lock lock(seekingLock_);
  const LONGLONG wantedCurrent = current ? *current : 0;
  const LONGLONG wantedStop = stop ? *stop : 0;
  HRESULT result = VFW_E_NOT_CONNECTED;
  // A pin may write back where it went, so each is given the caller's positions anew.
  const auto seek = [&](const ComPtr<IPin>& pin) {
    SetOptional(current, wantedCurrent);
    SetOptional(stop, wantedStop);
    const HRESULT moved =
        Forward(pin, &IMediaSeeking::SetPositions, current, currentFlags, stop, stopFlags);
    // One success is enough and is not overwritten; until then the latest failure stands.
    if (FAILED(result)) result = SUCCEEDED(moved) ? S_OK : moved;
  };

  const Upstream upstream = UpstreamPins();
  if (upstream.video) seek(upstream.video);
  for (const auto& pin : upstream.audio) {
    // With seekAudio off, audio pins are tried only until something has moved: if the video fails
    // and the first audio succeeds, the second is left alone.
    if (upstream.seekAudio || FAILED(result)) seek(pin);
  }
  return result;
}
CATCH_RETURN()

HRESULT UpstreamSeeking::SetTimeFormat(const GUID* format) {
  return TellAll(VideoTurn::First, &IMediaSeeking::SetTimeFormat, format);
}

HRESULT UpstreamSeeking::SetRate(double rate) {
  // Audio goes first, so if an audio pin refuses the rate, the video is not told of it.
  return TellAll(VideoTurn::Last, &IMediaSeeking::SetRate, rate);
}

HRESULT UpstreamSeeking::IsUsingTimeFormat(const GUID* format) {
  RETURN_HR_IF_NULL(E_POINTER, format);
  // Media time is confirmed without asking a pin, even with nothing connected.
  RETURN_HR_IF(S_OK, *format == TIME_FORMAT_MEDIA_TIME);
  return AskOne(&IMediaSeeking::IsUsingTimeFormat, format);
}

HRESULT UpstreamSeeking::GetCapabilities(DWORD* capabilities) {
  return AskOne(&IMediaSeeking::GetCapabilities, capabilities);
}

HRESULT UpstreamSeeking::CheckCapabilities(DWORD* capabilities) {
  return AskOne(&IMediaSeeking::CheckCapabilities, capabilities);
}

HRESULT UpstreamSeeking::IsFormatSupported(const GUID* format) {
  return AskOne(&IMediaSeeking::IsFormatSupported, format);
}

HRESULT UpstreamSeeking::QueryPreferredFormat(GUID* format) {
  return AskOne(&IMediaSeeking::QueryPreferredFormat, format);
}

HRESULT UpstreamSeeking::GetTimeFormat(GUID* format) {
  return AskOne(&IMediaSeeking::GetTimeFormat, format);
}

HRESULT UpstreamSeeking::GetDuration(LONGLONG* duration) {
  return AskOne(&IMediaSeeking::GetDuration, duration);
}

HRESULT UpstreamSeeking::GetStopPosition(LONGLONG* stop) {
  return AskOne(&IMediaSeeking::GetStopPosition, stop);
}

HRESULT UpstreamSeeking::GetCurrentPosition(LONGLONG* current) {
  return AskOne(&IMediaSeeking::GetCurrentPosition, current);
}

HRESULT UpstreamSeeking::ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat,
                                           LONGLONG source, const GUID* sourceFormat) {
  return AskOne(&IMediaSeeking::ConvertTimeFormat, target, targetFormat, source, sourceFormat);
}

HRESULT UpstreamSeeking::GetPositions(LONGLONG* current, LONGLONG* stop) {
  return AskOne(&IMediaSeeking::GetPositions, current, stop);
}

HRESULT UpstreamSeeking::GetAvailable(LONGLONG* earliest, LONGLONG* latest) {
  return AskOne(&IMediaSeeking::GetAvailable, earliest, latest);
}

HRESULT UpstreamSeeking::GetRate(double* rate) { return AskOne(&IMediaSeeking::GetRate, rate); }

HRESULT UpstreamSeeking::GetPreroll(LONGLONG* preroll) {
  return AskOne(&IMediaSeeking::GetPreroll, preroll);
}

}  // namespace zd
