#include "proptree/persisted_settings.h"

#include "foundation/sdk_service.h"
#include "foundation/text.h"
#include "platform/com/registry_key.h"
#include "proptree/attribute_text.h"
#include "proptree/path.h"

#include <cstring>

namespace zd {
namespace {

constexpr DWORD kNameCapacity = 520;

template <class Signed>
std::optional<std::wstring> NumberText(std::span<const BYTE> data) {
  Signed number;
  if (data.size() != sizeof number) return std::nullopt;
  std::memcpy(&number, data.data(), sizeof number);
  return XMLAttribute(number).Text();
}

std::optional<std::wstring> TerminatedText(std::span<const BYTE> data) {
  if (data.size() % sizeof(wchar_t) != 0) return std::nullopt;
  const std::wstring_view text(reinterpret_cast<const wchar_t*>(data.data()),
                               data.size() / sizeof(wchar_t));
  if (!text.empty() && text.back() != L'\0') return std::nullopt;
  return std::wstring(text.substr(0, text.find(L'\0')));
}

std::optional<std::wstring> ReadAsText(HKEY key, const wchar_t* name) {
  DWORD type = REG_NONE;
  DWORD size = 0;
  if (RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) return {};
  // A spare byte, because a null buffer would only ask for the size again.
  std::vector<BYTE> data(size_t{size} + 1);
  if (RegQueryValueExW(key, name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) return {};
  data.resize(size);

  switch (type) {
    case REG_DWORD: return NumberText<int32_t>(data);
    case REG_QWORD: return NumberText<int64_t>(data);
    case REG_SZ:
    case REG_EXPAND_SZ: return TerminatedText(data);
    default: return std::nullopt;
  }
}

void LoadFromRegistry(XMLNodeImpl& node, HKEY root, const std::wstring& keyPath) {
  RegistryKey key;
  if (FAILED(key.Open(root, keyPath))) return;

  for (DWORD index = 0;; ++index) {
    wchar_t name[kNameCapacity];
    DWORD length = kNameCapacity;
    const LSTATUS status =
        RegEnumValueW(key.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_MORE_DATA) continue;
    if (status != ERROR_SUCCESS) return;
    if (const auto text = ReadAsText(key.Get(), name)) node.Set(name, *text);
  }
}

// A text becomes a number only when it is exactly how that number shows itself.
void WriteValue(const RegistryKey& key, const NamedText& attribute) {
  const auto& [name, text] = attribute;
  const int64_t number = ParseInt64(text).value;
  if (number >= 0 && number <= INT32_MAX && text == XMLAttribute(number).Text()) {
    key.WriteDword(name, static_cast<uint32_t>(number));
  } else if (number >= 0 && text == XMLAttribute(static_cast<uint64_t>(number)).Text()) {
    key.WriteQword(name, number);
  } else {
    key.WriteText(name, text);
  }
}

// The root's attributes, and those pairs of the old entry that address nodes below it.
std::wstring NewStoreEntry(const XMLNodeImpl& node, std::wstring_view oldEntry) {
  std::wstring entry = GetAttributesXML(node);
  for (AttributeTextReader reader(oldEntry); const auto pair = reader.Next();) {
    if (pair->value && SplitLastPart(pair->name).nodes) {
      WriteAttribute(entry, pair->name, *pair->value);
    }
  }
  return entry;
}

}  // namespace

void LoadDeviceConfig(XMLNodeImpl& node, HKEY root, const std::wstring& keyPath,
                      WriteBack writeBack) {
  Bstr entry;
  const HRESULT loaded = SettingsStoreLoad(keyPath, entry);
  const bool noStore = loaded == E_NOINTERFACE;
  // A store that fails may still hold the entry: this run keeps the defaults, and neither the
  // store nor the registry is touched, so that nothing stale or default replaces it.
  if (FAILED(loaded) && !noStore) return;
  const bool inStore = !noStore && loaded != S_FALSE;

  if (!inStore) {
    LoadFromRegistry(node, root, keyPath);
    if (writeBack == WriteBack::Yes) SaveDeviceConfig(node, root, keyPath);
  }
  // A store without an entry may still hand out a text, which counts for this run only.
  if (SUCCEEDED(loaded)) SetAttributesText(node, TextView(entry.Get()));
  if (inStore && writeBack == WriteBack::Yes) {
    SettingsStoreSave(keyPath, NewStoreEntry(node, TextView(entry.Get())));
  }
}

void SaveDeviceConfig(const XMLNodeImpl& node, HKEY root, const std::wstring& keyPath) {
  RegistryKey key;
  if (FAILED(key.Create(root, keyPath))) return;
  if (const std::wstring text = node.GetText(); !text.empty()) key.WriteText(L"", text);
  for (const NamedText& attribute : node.Attributes()) WriteValue(key, attribute);
}

HRESULT SettingsStoreLoad(std::wstring_view keyPath, Bstr& text) {
  const auto store = Query<ISettingsStore>(GetSdkServiceObject());
  RETURN_HR_IF_NULL(E_NOINTERFACE, store);
  return store->Load(Bstr(keyPath).Get(), text.Put());
}

HRESULT SettingsStoreSave(std::wstring_view keyPath, std::wstring_view text) {
  const auto store = Query<ISettingsStore>(GetSdkServiceObject());
  RETURN_HR_IF_NULL(E_NOINTERFACE, store);
  return store->Save(Bstr(keyPath).Get(), Bstr(text).Get());
}

}  // namespace zd
