/*
 * Wraps one COM object in typed calls, each of which asks the object for the interface it needs.
 * Errors take two ways: methods that answer a value or a list throw on a failed call, while those
 * that answer an HRESULT hand the call's result to the caller, who must look at it. The lists of
 * options, devices and formats share ListTexts, which turns a count and an indexed getter into
 * strings.
 */
#include "tests/support/client.h"

#include "foundation/text.h"

namespace zd::test {
namespace {

// Asks for the count, and then for each entry's text.
template <class GetCount, class GetText>
Texts ListTexts(GetCount getCount, GetText getText) {
  int32_t count = 0;
  ThrowIfFailed(getCount(&count));
  Texts texts;
  for (int32_t index = 0; index < count; ++index) {
    Bstr text;
    // One failing entry throws away the whole list, so a list that shrinks after the count was
    // taken can end in an exception rather than a shorter answer.
    ThrowIfFailed(getText(index, text.Put()));
    texts.emplace_back(text.View());
  }
  return texts;
}

}  // namespace

Client::Client(REFCLSID classId) { ThrowIfFailed(CoCreate(classId, object_)); }

HRESULT Client::Set(std::wstring_view name, std::wstring_view value) const {
  // The temporary strings live until the end of the full expression, so their pointers hold for
  // the length of the call but no longer.
  return As<IZDProps>()->SetProperty(Bstr(name).Get(), Bstr(value).Get());
}

std::optional<std::wstring> Client::Find(std::wstring_view name) const {
  Bstr value;
  // Compared with S_OK and not just tested for failure, so another success code such as S_FALSE
  // also counts as no value.
  if (As<IZDProps>()->GetProperty(Bstr(name).Get(), value.Put()) != S_OK) return std::nullopt;
  return std::wstring(value.View());
}

std::optional<int64_t> Client::GetInt(std::wstring_view name) const {
  const auto text = Find(name);
  if (!text) return std::nullopt;
  return ParseInt64(*text).value;
}

Texts Client::Options(std::wstring_view name) const {
  const auto props = As<IZDProps>();
  const Bstr key(name);
  return ListTexts([&](int32_t* count) { return props->GetPropertyOptionCount(key.Get(), count); },
                   [&](int32_t i, BSTR* text) {
                     return props->GetPropertyOptionAt(key.Get(), i, text, nullptr);
                   });
}

Texts Client::Devices(DeviceType type) const {
  const auto devices = As<IZDDevice>();
  return ListTexts(
      [&](int32_t* count) { return devices->GetDeviceCount(type, count); },
      [&](int32_t i, BSTR* text) { return devices->GetDeviceAt(type, i, text, nullptr); });
}

int32_t Client::CurrentDevice(DeviceType type) const {
  int32_t index = -1;
  ThrowIfFailed(As<IZDDevice>()->GetDevice(type, &index, nullptr));
  return index;
}

HRESULT Client::SetDevice(int32_t index, DeviceType type, const wchar_t* props) const {
  return As<IZDDevice>()->SetDevice(type, index, Bstr(props).Get());
}

Texts Client::VideoFormats(FormatListType list) const {
  const auto formats = As<IZDFormat>();
  return ListTexts(
      [&](int32_t* count) { return formats->GetVideoFormatCount(list, count); },
      [&](int32_t i, BSTR* text) { return formats->GetVideoFormatAt(list, i, nullptr, text); });
}

Texts Client::AudioFormats(FormatListType list) const {
  const auto formats = As<IZDFormat>();
  return ListTexts(
      [&](int32_t* count) { return formats->GetAudioFormatCount(list, count); },
      [&](int32_t i, BSTR* text) { return formats->GetAudioFormatAt(list, i, nullptr, text); });
}

VideoProps Client::VideoFormat(FormatListType list) const {
  VideoProps props;
  ThrowIfFailed(As<IZDFormat>()->GetVideoFormat(list, &props, nullptr, nullptr));
  return props;
}

AudioProps Client::AudioFormat(FormatListType list) const {
  AudioProps props;
  ThrowIfFailed(As<IZDFormat>()->GetAudioFormat(list, &props, nullptr, nullptr));
  return props;
}

HRESULT Client::SetVideoFormat(FormatListType list, const VideoProps& props) const {
  return As<IZDFormat>()->SetVideoFormat(list, &props);
}

HRESULT Client::SetAudioFormat(FormatListType list, const AudioProps& props) const {
  return As<IZDFormat>()->SetAudioFormat(list, &props);
}

ReaderId Client::OpenReader() const {
  ReaderId reader = kNoReader;
  ThrowIfFailed(As<IZDSource_I>()->ClientOpenReader(&reader));
  return reader;
}

ReaderId Client::CreateReader(const wchar_t* hints) const {
  ReaderId reader = kNoReader;
  // The source writes the new reader's id through the first argument. The null frame and zero
  // timeout mean that no frame is fetched here, and unlike OpenReader this call can pass hints.
  ThrowIfFailed(As<IZDSource_I>()->ClientGetFrameEx(&reader, nullptr, 0, hints));
  return reader;
}

HRESULT Client::RemoveReader(ReaderId reader) const {
  return As<IZDSource_I>()->ClientRemoveReader(reader);
}

HRESULT Client::TryRead(ReaderId reader, ComPtr<IMFrame_I>& frame, int64_t timeout,
                        const wchar_t* hints) const {
  // kNoReader is turned into a null pointer, which makes the read one without a reader. The id is
  // this method's own copy, so a change that the source makes to it does not reach the caller.
  return As<IZDSource_I>()->ClientGetFrameEx(reader == kNoReader ? nullptr : &reader, frame.Put(),
                                             timeout, hints);
}

ComPtr<IMFrame_I> Client::Read(ReaderId reader, const wchar_t* hints) const {
  ComPtr<IMFrame_I> frame;
  ThrowIfFailed(TryRead(reader, frame, kPatience, hints));
  return frame;
}

HRESULT Client::Put(const ComPtr<IMFrame_I>& frame, const wchar_t* hints, int64_t timeout) const {
  // The interface takes the timeout before the hints, the reverse of this method's own order.
  return As<IZDReceiver>()->ReceiveFrame(frame.Get(), timeout, Bstr(hints).Get());
}

}  // namespace zd::test
