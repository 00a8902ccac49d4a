#include "framework/side_data.h"

#include "interfaces/results.h"
#include "platform/com/bstr.h"
#include "platform/com/out.h"

#include <cstring>

namespace zd {
namespace {

template <class Value>
bool HasIndex(const NamedMap<Value>& map, int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < map.Count();
}

template <class Value>
HRESULT RemoveEntry(NamedMap<Value>& map, std::wstring_view name) {
  const auto position = map.Find(name);
  return position && map.RemoveAt(*position) ? S_OK : S_FALSE;
}

}  // namespace

HRESULT IZDSideDataImpl::GetDataAt(int32_t index, BSTR* name, uint32_t* size, void** data) try {
  std::shared_lock lock(lock_);
  RETURN_HR_IF(kErrorInvalidIndex, !HasIndex(blocks_, index));
  SetOptionalOut(name, blocks_.NameAt(index));
  SetOptional(size, blocks_.ValueAt(index).size);
  SetOptional(data, blocks_.ValueAt(index).bytes.data());
  return S_OK;
}
CATCH_RETURN()

HRESULT IZDSideDataImpl::GetData(const wchar_t* name, uint32_t* size, void** data) {
  std::shared_lock lock(lock_);
  Block* block = blocks_.Lookup(TextView(name));
  SetOptional(size, block ? block->size : 0);
  RETURN_HR_IF_NULL(S_FALSE, block);

  void* found = block->bytes.data();
  if (block->size == 0) std::memcpy(&found, block->bytes.data(), sizeof found);
  SetOptional(data, found);
  return S_OK;
}

HRESULT IZDSideDataImpl::SetData(const wchar_t* name, int32_t size, const void* data) try {
  RETURN_HR_IF(E_INVALIDARG, TextView(name).empty());
  std::scoped_lock lock(lock_);
  if (size < 0) return RemoveEntry(blocks_, name);

  Block block{static_cast<uint32_t>(size), std::vector<uint8_t>(size == 0 ? sizeof data : size)};
  if (data) std::memcpy(block.bytes.data(), size == 0 ? &data : data, block.bytes.size());
  blocks_.Set(name, std::move(block));
  return S_OK;
}
CATCH_RETURN()

HRESULT IZDSideDataImpl::GetObjectAt(int32_t index, BSTR* name, IUnknown** object) try {
  std::shared_lock lock(lock_);
  RETURN_HR_IF(kErrorInvalidIndex, !HasIndex(objects_, index));
  SetOptionalOut(name, objects_.NameAt(index));
  return object ? objects_.ValueAt(index).CopyTo(object) : S_OK;
}
CATCH_RETURN()

HRESULT IZDSideDataImpl::GetObject(const wchar_t* name, IUnknown** object) {
  std::shared_lock lock(lock_);
  const ComPtr<IUnknown>* found = objects_.Lookup(TextView(name));
  RETURN_HR_IF_NULL(S_FALSE, found);
  return object ? found->CopyTo(object) : S_OK;
}

HRESULT IZDSideDataImpl::SetObject(const wchar_t* name, IUnknown* object) try {
  // Released after the lock is left, because its destructor may call back.
  std::optional<ComPtr<IUnknown>> replaced;
  std::scoped_lock lock(lock_);
  replaced = objects_.Set(TextView(name), object);
  return S_OK;
}
CATCH_RETURN()

HRESULT IZDSideDataImpl::GetStringAt(int32_t index, BSTR* name, BSTR* value) try {
  std::shared_lock lock(lock_);
  RETURN_HR_IF(kErrorInvalidIndex, !HasIndex(strings_, index));
  SetOptionalOut(name, strings_.NameAt(index));
  SetOptionalOut(value, strings_.ValueAt(index));
  return S_OK;
}
CATCH_RETURN()

HRESULT IZDSideDataImpl::GetString(const wchar_t* name, BSTR* value) try {
  std::shared_lock lock(lock_);
  const std::wstring* found = strings_.Lookup(TextView(name));
  RETURN_HR_IF_NULL(S_FALSE, found);
  SetOptionalOut(value, *found);
  return S_OK;
}
CATCH_RETURN()

HRESULT IZDSideDataImpl::SetString(const wchar_t* name, const wchar_t* value) try {
  std::scoped_lock lock(lock_);
  if (!value || TextView(value) == kRemoveString) return RemoveEntry(strings_, TextView(name));
  strings_.Set(TextView(name), value);
  return S_OK;
}
CATCH_RETURN()

}  // namespace zd
