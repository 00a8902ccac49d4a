// Settings that outlast the process: the attributes of a tree's root, kept in the SDK core's
// settings store when that has an entry for the key path, and in the registry otherwise.
#pragma once

#include "platform/com/bstr.h"
#include "proptree/node.h"

namespace zd {

enum class WriteBack { Yes, No };

// Saved values replace the node's. Writing back then stores its defaults beside them. Whatever
// cannot be read or written is passed over.
void LoadDeviceConfig(XMLNodeImpl& node, HKEY root, const std::wstring& keyPath,
                      WriteBack writeBack = WriteBack::Yes);

// To the registry: the attributes as values, and the node's text as the default value.
void SaveDeviceConfig(const XMLNodeImpl& node, HKEY root, const std::wstring& keyPath);

// E_NOINTERFACE without a store. Loading answers S_FALSE when the path has no entry.
HRESULT SettingsStoreLoad(std::wstring_view keyPath, Bstr& text);
HRESULT SettingsStoreSave(std::wstring_view keyPath, std::wstring_view text);

}  // namespace zd
