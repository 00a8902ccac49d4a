// The base of an internal object that is shared by reference count and answers one interface.
#pragma once

#include "platform/com/object.h"

namespace zd {

// Created with MakeObject. An object with one owner needs no base and is held by value.
template <class Interface = IUnknown>
class AutoObjBase : public ComObjectRoot, public Interface {
 public:
  using Interfaces = InterfaceMap<Interface>;
};

}  // namespace zd
