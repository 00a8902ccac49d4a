// The smallest live source: no card, and hooks that a test can replace.
#pragma once

#include "framework/card_source.h"
#include "tests/support/client.h"

#include <functional>

namespace zd::test {

// For a class whose devices do not matter.
template <class Base>
class WithoutDevices : public Base {
 public:
  using Base::Base;

  STDMETHODIMP GetDeviceCount(DeviceType, int32_t*) override { return E_NOTIMPL; }
  STDMETHODIMP GetDeviceAt(DeviceType, int32_t, BSTR*, int32_t*) override { return E_NOTIMPL; }
  STDMETHODIMP SetDevice(DeviceType, int32_t, BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP GetDevice(DeviceType, int32_t*, BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP SetDeviceConfig(BSTR, BSTR) override { return E_NOTIMPL; }
};

// Lets a test act at chosen points of the source's life and counts what the base class asks for.
// Hooks are plain functions without a lock, so set them before another thread can reach them.
class TestSource : public WithoutDevices<CardSource> {
 public:
  using Interfaces = CardSourceInterfaces<>;
  using CardSource::Configuration;
  using CardSource::DeviceList;
  using CardSource::ObjectLock;

  // Without a device name StartObject fails with E_UNEXPECTED, so one is preset.
  TestSource() : WithoutDevices(L"test") { Configuration().Set(kVideoDeviceName, L"A"); }
  ~TestSource() {
    if (onDestroy) onDestroy();
  }

  // Runs before the base class cleans up, so the hook still sees the whole source.
  void FinalRelease() {
    if (onFinalRelease) onFinalRelease();
    CardSource::FinalRelease();
  }
  STDMETHODIMP CloseObject() override {
    // The device is still open here, which lets a test slip a request in just before the close.
    if (onClose) onClose();
    return CardSource::CloseObject();
  }
  HRESULT StartOnRead() override {
    if (onRequest) onRequest();
    const HRESULT result = CardSource::StartOnRead();
    // Counted after the base class, so a test that sees the number rise knows the start is done,
    // whether it failed or not.
    ++requests;
    return result;
  }
  HRESULT StartCard() override {
    // Failed starts count too.
    ++starts;
    return startResult;
  }
  void StopCard() override {
    if (onStop) onStop();
  }
  HRESULT SelectDevice(std::wstring_view path, XMLNodeImpl& config, BSTR*) override {
    const std::wstring name = config.Get(kDeviceName, L"");
    // Kept as "path=name" in the order of the calls, including the ones that fail.
    selections.push_back(std::wstring(path) + L"=" + name);
    return name == L"broken" ? kErrorNoDevice : S_OK;
  }

  bool IsVideoFormatAccepted(FormatListType, const VideoProps& props) override {
    // Without a hook every format is accepted.
    return !acceptVideo || acceptVideo(props);
  }
  bool IsAudioFormatAccepted(FormatListType, const AudioProps& props) override {
    return !acceptAudio || acceptAudio(props);
  }
  bool ApplyVideoFormat(FormatListType, const VideoProps&) override { return applies; }
  bool ApplyAudioFormat(FormatListType, const AudioProps&) override { return applies; }

  // Atomic, as requests from background threads raise it while the test waits for it.
  std::atomic<int> requests = 0;
  std::atomic<int> starts = 0;
  HRESULT startResult = S_OK;
  Texts selections;
  bool applies = true;
  std::function<bool(const VideoProps&)> acceptVideo;
  std::function<bool(const AudioProps&)> acceptAudio;
  std::function<void()> onRequest;
  std::function<void()> onStop;
  std::function<void()> onClose;
  std::function<void()> onFinalRelease;
  std::function<void()> onDestroy;
};

}  // namespace zd::test
