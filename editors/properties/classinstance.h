// Objects made from class references that settings objects answer (the
// properties class of an editor, its view data class, ...): the class is
// checked against the family expected before anything is made.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/object.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// A new T of class `cls` (T or a descendant) made with `arg` as its one
// construction argument, or without arguments when `arg` is omitted.
// Raises EInvalidCast "<where>: <class> is no <T> class" otherwise.
template <class T>
std::unique_ptr<T> cxNewInstance(TClass cls, std::string_view where, TObject* arg = nullptr, bool withArg = true) {
  if (!cls || !cls->InheritsFrom(&T::StaticClass())) {
    std::string prefix = where.empty() ? std::string() : std::string(where) + ": ";
    throw EInvalidCast(prefix + (cls ? cls->ClassName() : std::string("nil")) + " is no " +
                       T::StaticClass().ClassName() + " class");
  }
  TObject* made = withArg ? cls->NewInstanceWith(arg) : cls->NewInstance();
  return std::unique_ptr<T>(static_cast<T*>(made));
}

}  // namespace tarnel::editors
