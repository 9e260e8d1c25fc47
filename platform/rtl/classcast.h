// Casts of object pointers by the class chain, for paths run many times a
// frame: walking the metaclass parents costs a few pointer compares where a
// dynamic_cast compares type names (with strcmp under this toolchain).
#pragma once

#include <type_traits>

#include "platform/rtl/object.h"

// `object` as a T when its class is T or one of T's descendants, else
// nullptr (nullptr for nullptr). T must declare its own metaclass: the check
// below refuses a T that only inherits its parent's, which would let every
// object of the parent through. An object under construction or destruction
// answers for the class whose constructor or destructor runs, as with
// dynamic_cast.
template <class T, class U>
auto ClassCast(U* object) -> std::conditional_t<std::is_const_v<U>, const T*, T*> {
  static_assert(std::is_base_of_v<U, T>, "ClassCast is for casts down a class family");
  static_assert(std::is_same_v<decltype(&T::ClassType), TClass (T::*)() const>,
                "ClassCast to a class that does not declare its own metaclass");
  using Result = std::conditional_t<std::is_const_v<U>, const T*, T*>;
  return object && object->InheritsFrom(&T::StaticClass()) ? static_cast<Result>(object) : nullptr;
}
