#include "platform/com/object.h"

namespace zd {

ComObjectRoot::~ComObjectRoot() {
  if (IUnknown* marshaler = marshaler_) marshaler->Release();
}

// The count never rests at zero, where a callback's passing reference would release it again.
ULONG ComObjectRoot::CountDown() {
  LONG count = references_;
  while (!references_.compare_exchange_weak(count, count == 1 ? kDying : count - 1)) {
  }
  return count - 1;
}

bool ComObjectRoot::CountUpIfAlive() {
  LONG count = references_;
  while (count > 0) {
    if (references_.compare_exchange_weak(count, count + 1)) return true;
  }
  return false;
}

// Few objects are ever marshalled, so the marshaler is made when it is first asked for.
HRESULT ComObjectRoot::QueryMarshaler(void** out) {
  if (!marshaler_) {
    IUnknown* created = nullptr;
    RETURN_IF_FAILED(CoCreateFreeThreadedMarshaler(identity_, &created));
    IUnknown* none = nullptr;
    if (!marshaler_.compare_exchange_strong(none, created)) created->Release();
  }
  return marshaler_.load()->QueryInterface(IID_IMarshal, out);
}

}  // namespace zd
