// Filter operators, the filter vocabulary, value texts and LIKE matching.
#include "datacontroller/filters/filteroperators.h"

#include <algorithm>
#include <mutex>

#include "datacontroller/controller/databinding.h"
#include "datacontroller/controller/dcmessages.h"
#include "datacontroller/filters/filtercriteria.h"
#include "datacontroller/storage/variants.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

// Answers whether a record value fits one filter condition and writes that condition as expression
// text and as display text. cxFilterOperatorClass picks the operator class for a kind, and the
// operator reaches its value, field name and wildcards through the leaf it belongs to. The negated
// LIKE, between, in-list and blank operators invert the result of the operator they derive from.
// Relative-date operators need Prepare before IsSatisfied or GetFullExpression, because both read
// the range it stores. Display words go through one replaceable hook shared by all operators. The
// enum names here and the class table further down both follow the order of TcxFilterOperatorKind.
IMPLEMENT_ENUM_INFO(TcxFilterOperatorKind, "fokEqual", "fokNotEqual", "fokLess", "fokLessEqual",
                    "fokGreater", "fokGreaterEqual", "fokLike", "fokNotLike", "fokBetween",
                    "fokNotBetween", "fokInList", "fokNotInList", "fokYesterday", "fokToday",
                    "fokTomorrow", "fokLastWeek", "fokLastMonth", "fokLastYear", "fokThisWeek",
                    "fokThisMonth", "fokThisYear", "fokNextWeek", "fokNextMonth", "fokNextYear",
                    "fokNull", "fokNotNull")

// --- the vocabulary ------------------------------------------------------------------

namespace {
// Guards the hook below; whoever reads or replaces the hook must hold it.
std::mutex hookLock;
// The function-local static is built on first use, so a text asked for during static
// initialization still finds a valid, empty hook.
TcxFilterResourceStringHook& Hook() {
  static TcxFilterResourceStringHook hook;
  return hook;
}
} // namespace

// The swap leaves the former hook in the parameter, which is returned so that a caller can put it
// back later. An empty hook brings back the records' own texts.
TcxFilterResourceStringHook SetFilterResourceStringHook(TcxFilterResourceStringHook hook) {
  std::lock_guard<std::mutex> guard(hookLock);
  std::swap(Hook(), hook);
  return hook;
}

void cxGetFilterResourceString(const TResStringRec& rec, std::string& text) {
  // The hook is copied under the lock but called after it is released. The mutex is not recursive,
  // so a hook that itself asks for a filter text or installs another hook would otherwise lock up.
  // The price is that a replaced hook may still be running on another thread for a moment.
  TcxFilterResourceStringHook hook;
  {
    std::lock_guard<std::mutex> guard(hookLock);
    hook = Hook();
  }
  text = hook ? hook(rec) : LoadResString(rec);
}

std::string cxGetFilterResourceString(const TResStringRec& rec) {
  std::string text;
  cxGetFilterResourceString(rec, text);
  return text;
}

// --- the base ------------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxFilterOperator)

TcxFilterCriteria* TcxFilterOperator::GetCriteria() const { return FCriteriaItem->GetCriteria(); }

// By default the full expression is just the value part; the relative-date operators override this
// to write the whole condition, field name included.
void TcxFilterOperator::GetFullExpression(const Variant& value, std::string& text) {
  GetValueExpression(value, text);
}

// The order of the tests matters: null comes first because it has no text of its own, and dates
// come before the plain conversion so that the criteria decide their format.
std::string TcxFilterOperator::ScalarExpression(const Variant& value) {
  if (VarIsNull(value)) return "NULL";
  if (cxVarIsDateTime(value)) {
    std::string text;
    GetCriteria()->FormatDateTimeValue(value, text);
    return "'" + text + "'";
  }
  // A quote inside a text is doubled, so that the expression reads back as
  // the same text and the text cannot end the literal early.
  if (VarIsStr(value)) return QuotedStr(VarToStr(value));
  // What is left, such as a number, goes out without quotes.
  return VarToStr(value);
}

// Operators with array values write their own text in GetCustomValueExpression; when that returns
// false, the value is treated as a single scalar.
void TcxFilterOperator::GetValueExpression(const Variant& value, std::string& text) {
  if (GetCustomValueExpression(value, text)) return;
  text = ScalarExpression(value);
}

// --- comparisons ----------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxFilterEqualOperator)
bool TcxFilterEqualOperator::IsSatisfied(const Variant& v, const Variant& c) { return v == c; }
void TcxFilterEqualOperator::GetDisplayText(std::string& t) { cxGetFilterResourceString(cxSFilterOperatorEqual, t); }

// Accepts exactly the values that the equality test rejects.
IMPLEMENT_CLASS(TcxFilterNotEqualOperator)
bool TcxFilterNotEqualOperator::IsSatisfied(const Variant& v, const Variant& c) { return !(v == c); }
void TcxFilterNotEqualOperator::GetDisplayText(std::string& t) { cxGetFilterResourceString(cxSFilterOperatorNotEqual, t); }

// The four ordering operators differ only in which signs of cxVarCompare(v, c) they accept. They
// have no null test of their own, so a null record value falls wherever cxVarCompare orders it.
IMPLEMENT_CLASS(TcxFilterLessOperator)
bool TcxFilterLessOperator::IsSatisfied(const Variant& v, const Variant& c) { return cxVarCompare(v, c) < 0; }
void TcxFilterLessOperator::GetDisplayText(std::string& t) { cxGetFilterResourceString(cxSFilterOperatorLess, t); }

IMPLEMENT_CLASS(TcxFilterLessEqualOperator)
bool TcxFilterLessEqualOperator::IsSatisfied(const Variant& v, const Variant& c) { return cxVarCompare(v, c) <= 0; }
void TcxFilterLessEqualOperator::GetDisplayText(std::string& t) { cxGetFilterResourceString(cxSFilterOperatorLessEqual, t); }

IMPLEMENT_CLASS(TcxFilterGreaterOperator)
bool TcxFilterGreaterOperator::IsSatisfied(const Variant& v, const Variant& c) { return cxVarCompare(v, c) > 0; }
void TcxFilterGreaterOperator::GetDisplayText(std::string& t) { cxGetFilterResourceString(cxSFilterOperatorGreater, t); }

IMPLEMENT_CLASS(TcxFilterGreaterEqualOperator)
bool TcxFilterGreaterEqualOperator::IsSatisfied(const Variant& v, const Variant& c) { return cxVarCompare(v, c) >= 0; }
void TcxFilterGreaterEqualOperator::GetDisplayText(std::string& t) { cxGetFilterResourceString(cxSFilterOperatorGreaterEqual, t); }

// --- LIKE -------------------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxFilterLikeOperator)

bool TcxFilterLikeOperator::IsSatisfied(const Variant& v, const Variant& c) {
  TcxFilterCriteria* criteria = GetCriteria();
  // A null record value is matched as an empty text: the pattern "%" accepts it when "%" is the
  // many wildcard, while "a%" rejects it.
  const std::string text = VarIsNull(v) ? std::string() : VarToStr(v);
  return cxLike(text, VarToStr(c), criteria->PercentWildcard(), criteria->UnderscoreWildcard());
}

namespace {
// The words of a LIKE pattern: 0 like, 1 begins with, 2 ends with, 3 contains.
int LikeShape(TcxFilterOperator* op) {
  // The analysis trims the wildcards off its argument, so it works on a local copy and leaves the
  // leaf's value alone. A null value becomes an empty pattern and gives 0.
  std::string pattern = VarIsNull(op->CriteriaItem()->Value()) ? "" : VarToStr(op->CriteriaItem()->Value());
  return cxLikeAnalyzePattern(pattern, op->GetCriteria()->PercentWildcard());
}
} // namespace

void TcxFilterLikeOperator::GetDisplayText(std::string& t) {
  // Indexed by the result of LikeShape, so the order must stay in step with the codes of
  // cxLikeAnalyzePattern. With "%" as the wildcard, "abc%" gives 1 and reads "begins with".
  static const TResStringRec* const words[] = {&cxSFilterOperatorLike, &cxSFilterOperatorBeginsWith,
                                               &cxSFilterOperatorEndsWith, &cxSFilterOperatorContains};
  cxGetFilterResourceString(*words[LikeShape(this)], t);
}

// When the description is shown, its words already tell where the wildcards stand, so "%abc%" is
// cut to "abc" next to "contains". Without the description the wildcards stay, as nothing else
// would show them. The returned code is not needed here.
void TcxFilterLikeOperator::PrepareDisplayValue(std::string& text) {
  if (GetCriteria()->Options().Contains(fcoShowOperatorDescription))
    cxLikeAnalyzePattern(text, GetCriteria()->PercentWildcard());
}

IMPLEMENT_CLASS(TcxFilterNotLikeOperator)
bool TcxFilterNotLikeOperator::IsSatisfied(const Variant& v, const Variant& c) {
  // The qualified call skips virtual dispatch; an unqualified one would call this same method
  // again without end. A null record value is thus accepted unless the pattern matches an empty
  // text.
  return !TcxFilterLikeOperator::IsSatisfied(v, c);
}
void TcxFilterNotLikeOperator::GetDisplayText(std::string& t) {
  // Same index order as the words of the LIKE operator, each in its negated form.
  static const TResStringRec* const words[] = {&cxSFilterOperatorNotLike, &cxSFilterOperatorDoesNotBeginWith,
                                               &cxSFilterOperatorDoesNotEndWith, &cxSFilterOperatorDoesNotContain};
  cxGetFilterResourceString(*words[LikeShape(this)], t);
}

// --- between and in-list -------------------------------------------------------------------

namespace {
// Elements of a one-dimensional array in index order; a scalar is its own
// one element, so a malformed value never indexes outside what is there.
std::vector<Variant> Elements(const Variant& value) {
  std::vector<Variant> items;
  if (!VarIsArray(value)) {
    items.push_back(value);
    return items;
  }
  // The bounds are asked of the array because a variant array need not start at 0. An empty array
  // has its high bound below its low one, so the loop does not run and the result is empty.
  const int low = VarArrayLowBound(value, 1), high = VarArrayHighBound(value, 1);
  for (int i = low; i <= high; ++i) items.push_back(VarArrayGet(value, {i}));
  return items;
}
} // namespace

IMPLEMENT_CLASS(TcxFilterBetweenOperator)

bool TcxFilterBetweenOperator::IsSatisfied(const Variant& v, const Variant& c) {
  const std::vector<Variant> bounds = Elements(c);
  // Without two bounds nothing is between them, so the test fails, and the negated operator then
  // accepts every record.
  if (bounds.size() < 2) return false;
  // Both ends belong to the range: with bounds 10 and 20, the values 10 and 20 fit and 21 does
  // not. Bounds are not sorted, so 20 and 10 fit nothing.
  return cxVarCompare(bounds[0], v) <= 0 && cxVarCompare(v, bounds[1]) <= 0;
}
void TcxFilterBetweenOperator::GetDisplayText(std::string& t) { cxGetFilterResourceString(cxSFilterOperatorBetween, t); }

bool TcxFilterBetweenOperator::GetCustomValueExpression(const Variant& value, std::string& text) {
  // A scalar is left to the base class, which writes it as a single value.
  if (!VarIsArray(value)) return false;
  const std::vector<Variant> bounds = Elements(value);
  text.clear();
  for (size_t i = 0; i < bounds.size(); ++i) {
    // Joins the bounds to follow the operator sign, so 1 and 5 become "1 AND 5".
    if (i) text += " AND ";
    text += ScalarExpression(bounds[i]);
  }
  return true;
}

void TcxFilterBetweenOperator::PrepareDisplayValue(std::string& text) {
  Variant value;
  // The edited text "1;5" is split here and joined again below with the localized word, giving "1
  // and 5".
  cxFilterBetweenValueFromText(text, value);
  // A bound whose own text holds a ";" splits the text wrongly: the
  // bounds themselves show instead.
  const Variant& bounds = CriteriaItem()->Value();
  // Falling back needs a leaf value with exactly two elements; otherwise the split result is kept.
  // Bounds "a;b" and "c" give the text "a;b;c", whose two separators would split into "a" and "b",
  // so the stored pair is used.
  if (std::count(text.begin(), text.end(), ';') != 1 && Elements(bounds).size() == 2) value = bounds;
  cxFilterBetweenValueToText(value, text);
}

IMPLEMENT_CLASS(TcxFilterNotBetweenOperator)
bool TcxFilterNotBetweenOperator::IsSatisfied(const Variant& v, const Variant& c) {
  return !TcxFilterBetweenOperator::IsSatisfied(v, c);
}
void TcxFilterNotBetweenOperator::GetDisplayText(std::string& t) { cxGetFilterResourceString(cxSFilterOperatorNotBetween, t); }

IMPLEMENT_CLASS(TcxFilterInListOperator)

bool TcxFilterInListOperator::IsSatisfied(const Variant& v, const Variant& c) {
  // A scalar counts as a list of one. An empty array matches nothing, so "not in" accepts every
  // record in that case.
  for (const Variant& element : Elements(c))
    if (v == element) return true;
  return false;
}
void TcxFilterInListOperator::GetDisplayText(std::string& t) { cxGetFilterResourceString(cxSFilterOperatorInList, t); }

bool TcxFilterInListOperator::GetCustomValueExpression(const Variant& value, std::string& text) {
  if (!VarIsArray(value)) return false;
  // Values 1, 2 and 3 give "(1, 2, 3)", with texts and dates quoted by ScalarExpression.
  text = "(";
  const std::vector<Variant> items = Elements(value);
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) text += ", ";
    text += ScalarExpression(items[i]);
  }
  text += ")";
  return true;
}

void TcxFilterInListOperator::PrepareDisplayValue(std::string& text) {
  // A condition made in code may come without a display text: its values
  // show instead.
  const Variant& values = CriteriaItem()->Value();
  Variant value;
  // This test also keeps a blank text away from cxFilterListValueFromText, which throws on one.
  if (Trim(text).empty()) value = values;
  else cxFilterListValueFromText(text, value);
  // A value whose own text holds a ";" splits the text into more pieces
  // than there are values: the values themselves show instead.
  if (VarIsArray(values) && Elements(value).size() != Elements(values).size()) value = values;
  cxFilterListValueToText(value, text);
}

IMPLEMENT_CLASS(TcxFilterNotInListOperator)
bool TcxFilterNotInListOperator::IsSatisfied(const Variant& v, const Variant& c) {
  // Qualified for the same reason as in the NOT LIKE operator: a virtual call would come back
  // here.
  return !TcxFilterInListOperator::IsSatisfied(v, c);
}
void TcxFilterNotInListOperator::GetDisplayText(std::string& t) { cxGetFilterResourceString(cxSFilterOperatorNotInList, t); }

// --- blank tests -------------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxFilterNullOperator)
bool TcxFilterNullOperator::IsSatisfied(const Variant& v, const Variant&) { return CriteriaItem()->IsNullValue(v); }
void TcxFilterNullOperator::GetDisplayText(std::string& t) { cxGetFilterResourceString(cxSFilterOperatorIsNull, t); }
// The words "is blank" or "is not blank" say everything, so no value is shown beside them; without
// the description the text stays as the only sign of the condition.
void TcxFilterNullOperator::PrepareDisplayValue(std::string& text) {
  if (GetCriteria()->Options().Contains(fcoShowOperatorDescription)) text.clear();
}

// Inherits the NULL value text and the display rule of the blank test, and changes only the
// result, the words and the sign.
IMPLEMENT_CLASS(TcxFilterNotNullOperator)
bool TcxFilterNotNullOperator::IsSatisfied(const Variant& v, const Variant& c) {
  return !TcxFilterNullOperator::IsSatisfied(v, c);
}
void TcxFilterNotNullOperator::GetDisplayText(std::string& t) { cxGetFilterResourceString(cxSFilterOperatorIsNotNull, t); }

// --- relative dates ----------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxFilterDateOperator)

bool TcxFilterDateOperator::IsSatisfied(const Variant& v, const Variant&) {
  // What counts as null is decided by the leaf. Such a value is turned away before the comparison,
  // so it never lands in a date range.
  if (CriteriaItem()->IsNullValue(v)) return false;
  // The upper end is left out, so any time of day on the last day still fits: for today, 23:59 is
  // in and the next midnight is out. Before Prepare both dates are 0 and the range is empty, so
  // nothing fits.
  return VarFromDateTime(FDate1) <= v && v < VarFromDateTime(FDate2);
}

// A range needs the field name on both sides, so the whole condition is written here and the
// passed value is ignored. The result has the form (start <= field) AND (field < end).
void TcxFilterDateOperator::GetFullExpression(const Variant&, std::string& text) {
  std::string field;
  CriteriaItem()->GetFieldName(field);
  text = "(" + ScalarExpression(VarFromDateTime(FDate1)) + " <= " + field + ") AND (" + field + " < " +
         ScalarExpression(VarFromDateTime(FDate2)) + ")";
}

namespace {
// The time of day is cut off, so the ranges built from this begin and end at midnight.
TDateTime Today() { return cxDateOf(Service<TClockService>().Now()); }

// A calendar month, with Month running from 1 to 12.
struct TYearMonth {
  int Year, Month;
};
TYearMonth ThisMonth() {
  Word y, m, d;
  DecodeDate(Today(), y, m, d);
  return {y, m};
}
// The first day of the month `offset` months from (year, month).
TDateTime MonthStart(TYearMonth ym, int offset) {
  // Counting months from zero turns steps across a year end into plain division. January 2024 with
  // offset -1 gives 24288 + 0 - 1 = 24287, which is year 2023 with remainder 11, so 1 December
  // 2023.
  int index = ym.Year * 12 + (ym.Month - 1) + offset;
  return EncodeDate(static_cast<Word>(index / 12), static_cast<Word>(index % 12 + 1), 1);
}
TDateTime YearStart(int offset) { return EncodeDate(static_cast<Word>(ThisMonth().Year + offset), 1, 1); }
} // namespace

// Range is pasted as statements into Prepare, which is why the week operators can declare a local
// first. The range is computed once per Prepare, so a filter kept past midnight holds its old
// dates until it is prepared again.
#define CX_DATE_OPERATOR_BODY(Name, Words, Range)                                         \
  IMPLEMENT_CLASS(Name)                                                                   \
  void Name::GetDisplayText(std::string& t) { cxGetFilterResourceString(Words, t); }     \
  void Name::Prepare() { Range; }

// A TDateTime counts days, so adding 1 moves by one day and 7 by one week. Each range ends where
// the next one starts, so yesterday, today and tomorrow leave no gap and do not overlap. Month and
// year ranges end at the start of the following period, so month lengths and leap years need no
// handling.
CX_DATE_OPERATOR_BODY(TcxFilterYesterdayOperator, cxSFilterOperatorYesterday, SetRange(Today() - 1, Today()))
CX_DATE_OPERATOR_BODY(TcxFilterTodayOperator, cxSFilterOperatorToday, SetRange(Today(), Today() + 1))
CX_DATE_OPERATOR_BODY(TcxFilterTomorrowOperator, cxSFilterOperatorTomorrow, SetRange(Today() + 1, Today() + 2))
CX_DATE_OPERATOR_BODY(TcxFilterLastWeekOperator, cxSFilterOperatorLastWeek,
                      const TDateTime w = cxGetWeekStart(Today()); SetRange(w - 7, w))
CX_DATE_OPERATOR_BODY(TcxFilterThisWeekOperator, cxSFilterOperatorThisWeek,
                      const TDateTime w = cxGetWeekStart(Today()); SetRange(w, w + 7))
CX_DATE_OPERATOR_BODY(TcxFilterNextWeekOperator, cxSFilterOperatorNextWeek,
                      const TDateTime w = cxGetWeekStart(Today()); SetRange(w + 7, w + 14))
CX_DATE_OPERATOR_BODY(TcxFilterLastMonthOperator, cxSFilterOperatorLastMonth,
                      SetRange(MonthStart(ThisMonth(), -1), MonthStart(ThisMonth(), 0)))
CX_DATE_OPERATOR_BODY(TcxFilterThisMonthOperator, cxSFilterOperatorThisMonth,
                      SetRange(MonthStart(ThisMonth(), 0), MonthStart(ThisMonth(), 1)))
CX_DATE_OPERATOR_BODY(TcxFilterNextMonthOperator, cxSFilterOperatorNextMonth,
                      SetRange(MonthStart(ThisMonth(), 1), MonthStart(ThisMonth(), 2)))
CX_DATE_OPERATOR_BODY(TcxFilterLastYearOperator, cxSFilterOperatorLastYear, SetRange(YearStart(-1), YearStart(0)))
CX_DATE_OPERATOR_BODY(TcxFilterThisYearOperator, cxSFilterOperatorThisYear, SetRange(YearStart(0), YearStart(1)))
CX_DATE_OPERATOR_BODY(TcxFilterNextYearOperator, cxSFilterOperatorNextYear, SetRange(YearStart(1), YearStart(2)))

TClass cxFilterOperatorClass(TcxFilterOperatorKind kind) {
  // Indexed by the kind's number, so a new kind must take the same place here, in the enum and in
  // the list of names, and the count must grow with it.
  static const TClass classes[cxFilterOperatorKindCount] = {
      &TcxFilterEqualOperator::StaticClass(),        &TcxFilterNotEqualOperator::StaticClass(),
      &TcxFilterLessOperator::StaticClass(),         &TcxFilterLessEqualOperator::StaticClass(),
      &TcxFilterGreaterOperator::StaticClass(),      &TcxFilterGreaterEqualOperator::StaticClass(),
      &TcxFilterLikeOperator::StaticClass(),         &TcxFilterNotLikeOperator::StaticClass(),
      &TcxFilterBetweenOperator::StaticClass(),      &TcxFilterNotBetweenOperator::StaticClass(),
      &TcxFilterInListOperator::StaticClass(),       &TcxFilterNotInListOperator::StaticClass(),
      &TcxFilterYesterdayOperator::StaticClass(),    &TcxFilterTodayOperator::StaticClass(),
      &TcxFilterTomorrowOperator::StaticClass(),     &TcxFilterLastWeekOperator::StaticClass(),
      &TcxFilterLastMonthOperator::StaticClass(),    &TcxFilterLastYearOperator::StaticClass(),
      &TcxFilterThisWeekOperator::StaticClass(),     &TcxFilterThisMonthOperator::StaticClass(),
      &TcxFilterThisYearOperator::StaticClass(),     &TcxFilterNextWeekOperator::StaticClass(),
      &TcxFilterNextMonthOperator::StaticClass(),    &TcxFilterNextYearOperator::StaticClass(),
      &TcxFilterNullOperator::StaticClass(),         &TcxFilterNotNullOperator::StaticClass()};
  // The kind is one byte and may hold a number past the last enumerator, which would index outside
  // the table. The type is unsigned, so no lower test is needed.
  if (kind >= cxFilterOperatorKindCount)
    throw EcxInvalidDataControllerOperation(Format("Unknown filter operator kind %d", {static_cast<int>(kind)}));
  return classes[kind];
}

// --- value texts ----------------------------------------------------------------------------

void cxFilterValueToText(const Variant& value, std::string& text) {
  // The word for blank is meant for display: the functions that read texts back do not turn it
  // into null but keep it as an ordinary text.
  if (VarIsNull(value)) cxGetFilterResourceString(cxSFilterBlankCaption, text);
  else text = VarToStr(value);
}

void cxGetFilterValueToken(const std::string& text, size_t& pos, std::string& token) {
  // pos is 1-based and the string 0-based; a pos of 0 is taken as the start.
  const size_t start = pos == 0 ? 0 : pos - 1;
  if (start >= text.size()) {
    token.clear();
    // Past the end, the token is empty and pos stays beyond the text, so further calls are
    // harmless and loops over pos stop.
    pos = text.size() + 1;
    return;
  }
  size_t end = text.find(';', start);
  if (end == std::string::npos) end = text.size();
  token = Trim(std::string_view(text).substr(start, end - start));
  // For "a; b" the first call gives "a" and moves pos from 1 to 3; the second gives "b" and pos 6,
  // beyond the length of 4. After a closing ";" pos is past the end too, so "a;" yields one token,
  // while "a;;b" yields an empty one in the middle.
  pos = end + 2; // past the ";", 1-based
}

void cxFilterBetweenValueFromText(const std::string& text, Variant& value) {
  size_t pos = 1;
  std::string first, second;
  // The two calls share pos and must run in this order. A text without ";" leaves the second bound
  // empty, and anything after a second ";" is ignored.
  cxGetFilterValueToken(text, pos, first);
  cxGetFilterValueToken(text, pos, second);
  cxVarBetweenArrayCreate(value, Variant(first), Variant(second));
}

// The text must not be blank, or this throws. A lone ";" passes the test and gives a list with one
// empty item.
void cxFilterListValueFromText(const std::string& text, Variant& value) {
  if (Trim(text).empty())
    throw EcxInvalidDataControllerOperation(Format(LoadResString(cxSFilterListValueEmpty), {text}));
  size_t pos = 1;
  std::string token;
  cxGetFilterValueToken(text, pos, token);
  // The first token creates the array, which must exist before the loop can add to it.
  cxVarListArrayCreate(value, Variant(token));
  while (pos <= text.size()) {
    cxGetFilterValueToken(text, pos, token);
    cxVarListArrayAddValue(value, Variant(token));
  }
}

void cxFilterBetweenValueToText(const Variant& value, std::string& text) {
  const std::vector<Variant> bounds = Elements(value);
  // A missing bound stays empty in the text, while a null one shows as the word for blank.
  std::string low, high;
  if (!bounds.empty()) cxFilterValueToText(bounds[0], low);
  if (bounds.size() > 1) cxFilterValueToText(bounds[1], high);
  text = low + " " + cxGetFilterResourceString(cxSFilterAndCaption) + " " + high;
}

// Display twin of the in-list expression: same brackets and commas, but texts are not quoted and a
// null shows as the word for blank.
void cxFilterListValueToText(const Variant& value, std::string& text) {
  text = "(";
  const std::vector<Variant> items = Elements(value);
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) text += ", ";
    std::string item;
    cxFilterValueToText(items[i], item);
    text += item;
  }
  text += ")";
}

// --- LIKE ------------------------------------------------------------------------------------

bool cxLike(std::string_view text, std::string_view pattern, char many, char one) {
  // The usual wildcard walk: on a mismatch go back to the last "many" and let
  // it take one more character. Each "many" only ever moves forward, so the
  // walk takes at most text length times pattern length steps; positions
  // move by whole UTF-8 characters so that "one" stands for a character.
  size_t t = 0, p = 0;
  // starP is the place of the last "many" in the pattern, npos until one is met; starT is where
  // the text after its run begins.
  size_t starP = std::string_view::npos, starT = 0;
  // A byte that starts no valid character counts as length 1, so the walk always moves forward.
  auto charLen = [](std::string_view s, size_t i) {
    const int n = Utf8CharLen(static_cast<unsigned char>(s[i]));
    return static_cast<size_t>(n < 1 ? 1 : n);
  };
  while (t < text.size()) {
    // Tested before the literal comparison, so a wildcard in the pattern is never taken as itself.
    // It first stands for no characters and grows only on a mismatch.
    if (p < pattern.size() && pattern[p] == many) {
      starP = p++;
      starT = t;
      continue;
    }
    if (p < pattern.size() && pattern[p] == one) {
      t += charLen(text, t);
      ++p;
      continue;
    }
    // Literals are compared byte by byte, so case matters and a multi-byte character matches
    // through its bytes in turn.
    if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
      continue;
    }
    // Without an earlier "many" there is nothing to stretch. Otherwise, for text "abcbd" and
    // pattern "a%bd", "d" fails against "c", the run grows to "b" and then "bc", and the closing
    // "bd" matches.
    if (starP == std::string_view::npos) return false;
    p = starP + 1;
    starT += charLen(text, starT);
    t = starT;
  }
  while (p < pattern.size() && pattern[p] == many) ++p;
  // The text is used up, so only closing "many" characters may remain: "ab" fits "ab%" but not
  // "abc".
  return p == pattern.size();
}

// Meant for the "many" wildcard, where a run matches the same as a single one: "a%%b" becomes
// "a%b".
void cxLikeRemoveDoubleWildcards(std::string& text, char wildcard) {
  std::string result;
  result.reserve(text.size());
  for (char c : text)
    if (c != wildcard || result.empty() || result.back() != wildcard) result += c;
  text = std::move(result);
}

int cxLikeAnalyzePattern(std::string& pattern, char wildcard) {
  // Runs must be collapsed first, or cutting one wildcard from "%%abc" would leave "%abc".
  cxLikeRemoveDoubleWildcards(pattern, wildcard);
  // A lone wildcard stays whole and counts as plain "like"; "%%" ends here too, as it has just
  // become "%".
  if (pattern.size() < 2) return 0;
  // Both ends are looked at before either is cut. After the collapse a two-character pattern
  // cannot be all wildcards, so something is left after the cuts. Wildcards inside stay: "a%b%"
  // becomes "a%b" with code 1.
  const bool first = pattern.front() == wildcard, last = pattern.back() == wildcard;
  if (last) pattern.pop_back();
  if (first) pattern.erase(0, 1);
  return first && last ? 3 : first ? 2 : last ? 1 : 0;
}

}  // namespace tarnel::datacontroller
