// Enumeration names for streaming and by-name access, and small sets of
// enumeration values (up to 64 elements, bit n = ordinal n).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The names of an enumeration's values in ordinal order from MinValue.
struct TEnumInfo {
  std::string TypeName;
  std::vector<std::string> Names;
  int MinValue = 0;

  int MaxValue() const { return MinValue + static_cast<int>(Names.size()) - 1; }
  // The name of `value`, or an empty string when it is out of range.
  const std::string& NameOf(int64_t value) const;
  // The value named `name` (case-insensitive), or -1 when there is none.
  int ValueOf(std::string_view name) const;
};

// False/True, as booleans stream.
const TEnumInfo& BooleanEnumInfo();

// The names of enumeration E: declare in E's header with DECLARE_ENUM_INFO(E),
// define in one .cpp with IMPLEMENT_ENUM_INFO(E, "a", "b", ...), both in E's
// own namespace. The names are found through an overload of EnumInfoOfType
// on E*, looked up by argument, so that each library can keep its
// enumerations in a namespace of its own: two libraries may each have an
// enumeration of one name without their names clashing.
template <class E> const TEnumInfo& EnumInfoOf() { return EnumInfoOfType(static_cast<E*>(nullptr)); }

#define DECLARE_ENUM_INFO(E) const TEnumInfo& EnumInfoOfType(E*);
#define IMPLEMENT_ENUM_INFO(E, ...)                                            \
  const TEnumInfo& EnumInfoOfType(E*) {                                        \
    static const TEnumInfo info{#E, {__VA_ARGS__}, 0};                         \
    return info;                                                               \
  }

template <class E>
// A set of up to 64 values of one enumeration, held as bits: the type of
// set properties, streamed as "[a,b]" in form resources.
class TSet {
  static_assert(std::is_enum_v<E>, "TSet elements are enumeration values");

public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> elements) {
    for (E e : elements) FBits |= Bit(e);
  }
  static constexpr TSet FromBits(uint64_t bits) { TSet s; s.FBits = bits; return s; }
  constexpr uint64_t Bits() const { return FBits; }

  constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr TSet& Include(E e) { FBits |= Bit(e); return *this; }
  constexpr TSet& Exclude(E e) { FBits &= ~Bit(e); return *this; }

  constexpr TSet operator+(TSet o) const { return FromBits(FBits | o.FBits); }
  constexpr TSet operator-(TSet o) const { return FromBits(FBits & ~o.FBits); }
  constexpr TSet operator*(TSet o) const { return FromBits(FBits & o.FBits); }
  constexpr TSet operator+(E e) const { return FromBits(FBits | Bit(e)); }
  constexpr TSet operator-(E e) const { return FromBits(FBits & ~Bit(e)); }
  constexpr TSet& operator+=(TSet o) { FBits |= o.FBits; return *this; }
  constexpr TSet& operator-=(TSet o) { FBits &= ~o.FBits; return *this; }
  constexpr TSet& operator*=(TSet o) { FBits &= o.FBits; return *this; }
  constexpr TSet& operator+=(E e) { return Include(e); }
  constexpr TSet& operator-=(E e) { return Exclude(e); }
  constexpr bool operator==(const TSet&) const = default;
  // Subset test, as "a <= b" on sets.
  constexpr bool operator<=(TSet o) const { return (FBits & ~o.FBits) == 0; }

private:
  static constexpr uint64_t Bit(E e) { return uint64_t(1) << static_cast<unsigned>(e); }
  uint64_t FBits = 0;
};
