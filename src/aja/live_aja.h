// The live source for AJA cards. Each card channel with an input is one of its video devices.
#pragma once

#include "aja/capture.h"
#include "framework/card_source.h"

namespace zd::aja {

class CCoZDLiveAJA : public CardSource {
 public:
  using Interfaces = CardSourceInterfaces<>;

  CCoZDLiveAJA() : CardSource(L"aja") {}

  HRESULT FinalConstruct();

  STDMETHODIMP GetDeviceCount(DeviceType type, int32_t* count) override;
  STDMETHODIMP GetDeviceAt(DeviceType type, int32_t index, BSTR* name, int32_t* busy) override;
  STDMETHODIMP SetDevice(DeviceType type, int32_t index, BSTR props) override;
  STDMETHODIMP GetDevice(DeviceType type, int32_t* index, BSTR* name) override;
  STDMETHODIMP SetDeviceConfig(BSTR config, BSTR props) override;

 private:
  struct Card {
    std::wstring name;
    std::unique_ptr<AJACapture> capture;  // Null when the card could not be opened.
  };

  HRESULT StartCard() override;
  void StopCard() override;
  HRESULT SelectDevice(std::wstring_view path, XMLNodeImpl& config, BSTR* entryXml) override;
  HRESULT OnPropsChanged(std::wstring_view name, std::wstring_view value) override;
  std::vector<VideoProps> FillVideoFormats(FormatListType list) override;
  bool IsVideoFormatAccepted(FormatListType list, const VideoProps& props) override;
  bool IsAudioFormatAccepted(FormatListType list, const AudioProps& props) override;

  void EnumerateCards();
  void OnFrame(IMFrame_I& frame);
  bool IsCardIndex(int32_t index) const { return index >= 0 && index < std::ssize(cards_); }
  std::optional<uint32_t> DetectInputFormat() const;

  // These run under the object lock. The last four need a current card.
  HRESULT SelectCard(const XMLNodeImpl& entry);
  void MakeCurrent(const Card& card);
  HRESULT SelectLineIn(const LineIn* lineIn);
  // Saves the choice, or puts that property back when the card has no such input.
  HRESULT ChangeLineIn(std::wstring_view name, std::wstring_view value);
  void ReapplyLineIn();
  void SaveLineIn() const;

  std::vector<Card> cards_;  // Does not change once the object has been created.
  // Changes under the object lock, and always has a capture.
  std::atomic<const Card*> current_ = nullptr;
};

}  // namespace zd::aja
