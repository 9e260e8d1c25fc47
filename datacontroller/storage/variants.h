// Variant routines the data controller and the editors share: the one
// ordering of values, equality tests, the arrays of between and in-list
// conditions, and the byte encoding of primitive values and tagged variants
// used by filter streams and value types.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/datetime.h"
#include "platform/rtl/numeric.h"
#include "platform/rtl/variant.h"
#include "datacontroller/namespace.h"

class TStream;

namespace tarnel::datacontroller {

// The one ordering of values for sorting, grouping, filtering and keys:
// negative when v1 sorts before v2, 0 when equal, positive after. Nulls come
// first and equal one another; arrays order by their high bound, then
// element by element, and after any scalar. Two values the platform cannot
// compare (a text and a number) order by their type codes, so the ordering
// stays consistent whichever side is asked first.
int cxVarCompare(const Variant& v1, const Variant& v2);
// The order of two floating-point numbers (dates included): a NaN comes
// after every number and equals another NaN, so that sorts and searches
// keep one consistent order.
int cxCompareFloats(double a, double b);
bool cxVarCompareEquals(const Variant& v1, const Variant& v2);
// Equality where a Boolean on either side compares as its text ("True").
bool cxVarEquals(const Variant& v1, const Variant& v2);
// Null, or a text equal to the empty string.
bool cxVarIsBlank(const Variant& v);
bool cxVarTypeIsDateTime(TVarType type);
bool cxVarIsDateTime(const Variant& v);
bool cxVarIsNumeric(const Variant& v);

// Arrays of variants with low bound 0.
void cxVarBetweenArrayCreate(Variant& result, const Variant& low, const Variant& high);
void cxVarListArrayCreate(Variant& result, const Variant& value);
void cxVarListArrayAddValue(Variant& list, const Variant& value);

// Primitive values, little-endian. Readers fail as the stream's ReadBuffer
// fails when the stream ends early; lengths and counts are checked against
// the bytes left before anything is allocated.
std::string cxReadString(TStream& stream);
void cxWriteString(TStream& stream, const std::string& value);
std::wstring cxReadWideString(TStream& stream);
void cxWriteWideString(TStream& stream, const std::wstring& value);
bool cxReadBoolean(TStream& stream);
void cxWriteBoolean(TStream& stream, bool value);
uint8_t cxReadByte(TStream& stream);
void cxWriteByte(TStream& stream, uint8_t value);
int16_t cxReadSmallInt(TStream& stream);
void cxWriteSmallInt(TStream& stream, int16_t value);
uint16_t cxReadWord(TStream& stream);
void cxWriteWord(TStream& stream, uint16_t value);
int32_t cxReadInteger(TStream& stream);
void cxWriteInteger(TStream& stream, int32_t value);
int64_t cxReadLargeInt(TStream& stream);
void cxWriteLargeInt(TStream& stream, int64_t value);
Currency cxReadCurrency(TStream& stream);
void cxWriteCurrency(TStream& stream, const Currency& value);
TDateTime cxReadDateTime(TStream& stream);
void cxWriteDateTime(TStream& stream, TDateTime value);

// One tagged variant: a tag byte of the component-streaming value types,
// then its payload. Raises EReadError "Stream read error" for an unknown
// tag, a length or count beyond the bytes left, or arrays nested deeper
// than cxMaxVariantNesting; EWriteError "Stream write error" for arrays of
// more than one dimension and values that cannot become text.
Variant cxReadVariant(TStream& stream);
void cxReadVariant(TStream& stream, Variant& value);
void cxWriteVariant(TStream& stream, const Variant& value);
inline constexpr int cxMaxVariantNesting = 32;

}  // namespace tarnel::datacontroller
