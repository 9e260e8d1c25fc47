// VirtualFunctionsOf: which functions an object runs for given virtual
// members, so that a short way around them can tell it is still sound.
#pragma once

#include <array>

// The functions `object` runs for the given virtual members: GCC gives the
// function a member function pointer reaches for a given object. Taken in
// a base class's constructor, they are the base's own; compared with the
// same taken later on the whole object, they say whether a descendant
// overrides any of them. Elsewhere nothing is known (all null), and the
// short ways that need it stay shut.
template <class TObject, class... TMember>
std::array<const void*, sizeof...(TMember)> VirtualFunctionsOf(TObject* object, TMember... members) {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
  return {(const void*)(object->*members)...};
#pragma GCC diagnostic pop
#else
  (void)object;
  ((void)members, ...);
  return {};
#endif
}
