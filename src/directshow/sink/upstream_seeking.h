// IMediaSeeking for a renderer: it passes every call on to the pins that feed it.
#pragma once

#include "directshow/filter_base/enumerators.h"
#include "foundation/locks.h"

namespace zd {

// Questions go to the video's pin or else the first audio's, and answer E_NOTIMPL when that cannot
// seek. Changes go to all.
class UpstreamSeeking : public IMediaSeeking {
 public:
  STDMETHODIMP GetCapabilities(DWORD* capabilities) override;
  STDMETHODIMP CheckCapabilities(DWORD* capabilities) override;
  STDMETHODIMP IsFormatSupported(const GUID* format) override;
  STDMETHODIMP QueryPreferredFormat(GUID* format) override;
  STDMETHODIMP GetTimeFormat(GUID* format) override;
  STDMETHODIMP IsUsingTimeFormat(const GUID* format) override;
  STDMETHODIMP SetTimeFormat(const GUID* format) override;
  STDMETHODIMP GetDuration(LONGLONG* duration) override;
  STDMETHODIMP GetStopPosition(LONGLONG* stop) override;
  STDMETHODIMP GetCurrentPosition(LONGLONG* current) override;
  STDMETHODIMP ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                                 const GUID* sourceFormat) override;
  STDMETHODIMP SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                            DWORD stopFlags) override;
  STDMETHODIMP GetPositions(LONGLONG* current, LONGLONG* stop) override;
  STDMETHODIMP GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;
  STDMETHODIMP SetRate(double rate) override;
  STDMETHODIMP GetRate(double* rate) override;
  STDMETHODIMP GetPreroll(LONGLONG* preroll) override;

 protected:
  ~UpstreamSeeking() = default;

  struct Upstream {
    ComPtr<IPin> video;
    PinList audio;
    bool seekAudio = true;  // Otherwise the audio is only moved while nothing else has been.
  };

  virtual Upstream UpstreamPins() = 0;

 private:
  enum class VideoTurn { First, Last };

  PinList ConnectedPins(VideoTurn turn);
  template <class Method, class... Arguments>
  HRESULT AskOne(Method method, Arguments... arguments) noexcept;
  template <class Method, class Argument>
  HRESULT TellAll(VideoTurn turn, Method method, Argument argument) noexcept;

  CRWSynchroLiteCS seekingLock_;
};

}  // namespace zd
