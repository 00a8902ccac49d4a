#include "directshow/filter_base/enumerators.h"

#include "foundation/locks.h"
#include "platform/com/object.h"
#include "platform/com/out.h"

#include <algorithm>

namespace zd {
namespace {

IPin* HandOut(ComPtr<IPin> pin) { return pin.Detach(); }
AM_MEDIA_TYPE* HandOut(const MediaType& type) { return type.NewCopy(); }

template <class Interface, class Item>
class CComDSEnum : public ComObjectRoot, public Interface {
 public:
  using Interfaces = InterfaceMap<Interface, FreeThreadedMarshaler>;
  using Out = decltype(HandOut(Item()));

  explicit CComDSEnum(std::vector<Item> items, size_t position = 0)
      : items_(std::move(items)), position_(position) {}

  STDMETHODIMP Next(ULONG count, Out* out, ULONG* fetched) override try {
    RETURN_HR_IF_NULL(E_POINTER, out);
    RETURN_HR_IF(E_INVALIDARG, count > 1 && !fetched);
    std::scoped_lock lock(lock_);
    ULONG given = 0;
    while (given < count && position_ < items_.size()) out[given++] = HandOut(items_[position_++]);
    SetOptional(fetched, given);
    return given == count ? S_OK : S_FALSE;
  }
  CATCH_RETURN()

  STDMETHODIMP Skip(ULONG count) override {
    std::scoped_lock lock(lock_);
    const size_t wanted = position_ + count;
    position_ = std::min(wanted, items_.size());
    return position_ == wanted ? S_OK : S_FALSE;
  }

  STDMETHODIMP Reset() override {
    std::scoped_lock lock(lock_);
    position_ = 0;
    return S_OK;
  }

  STDMETHODIMP Clone(Interface** out) override try {
    std::scoped_lock lock(lock_);
    return MakeObject<CComDSEnum>(items_, position_).CopyTo(out);
  }
  CATCH_RETURN()

 private:
  const std::vector<Item> items_;
  SlimLock lock_;
  size_t position_;
};

}  // namespace

ComPtr<IEnumPins> MakePinEnumerator(PinList pins) {
  return MakeObject<CComDSEnum<IEnumPins, ComPtr<IPin>>>(std::move(pins));
}

ComPtr<IEnumMediaTypes> MakeMediaTypeEnumerator(MediaTypeList types) {
  return MakeObject<CComDSEnum<IEnumMediaTypes, MediaType>>(std::move(types));
}

}  // namespace zd
