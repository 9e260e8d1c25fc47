// The operators of filter criteria leaves: evaluation of a record value
// against the leaf's value, the display and expression texts, the relative
// date ranges, LIKE matching and the filter vocabulary.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/rtl/datetime.h"
#include "platform/rtl/object.h"
#include "platform/rtl/resstrings.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/variant.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

class TcxFilterCriteria;
class TcxFilterCriteriaItem;

// Stored as one byte: the operator byte of the criteria stream.
enum TcxFilterOperatorKind : uint8_t {
  fokEqual, fokNotEqual, fokLess, fokLessEqual, fokGreater, fokGreaterEqual, fokLike, fokNotLike,
  fokBetween, fokNotBetween, fokInList, fokNotInList, fokYesterday, fokToday, fokTomorrow,
  fokLastWeek, fokLastMonth, fokLastYear, fokThisWeek, fokThisMonth, fokThisYear, fokNextWeek,
  fokNextMonth, fokNextYear, fokNull, fokNotNull
};
DECLARE_ENUM_INFO(TcxFilterOperatorKind)
inline constexpr int cxFilterOperatorKindCount = 26;

// The filter vocabulary, in its fixed order.
RESOURCESTRING(cxSFilterOperatorEqual, "equals")
RESOURCESTRING(cxSFilterOperatorNotEqual, "does not equal")
RESOURCESTRING(cxSFilterOperatorLess, "is less than")
RESOURCESTRING(cxSFilterOperatorLessEqual, "is less than or equal to")
RESOURCESTRING(cxSFilterOperatorGreater, "is greater than")
RESOURCESTRING(cxSFilterOperatorGreaterEqual, "is greater than or equal to")
RESOURCESTRING(cxSFilterOperatorLike, "like")
RESOURCESTRING(cxSFilterOperatorNotLike, "not like")
RESOURCESTRING(cxSFilterOperatorBetween, "between")
RESOURCESTRING(cxSFilterOperatorNotBetween, "not between")
RESOURCESTRING(cxSFilterOperatorInList, "in")
RESOURCESTRING(cxSFilterOperatorNotInList, "not in")
RESOURCESTRING(cxSFilterOperatorYesterday, "is yesterday")
RESOURCESTRING(cxSFilterOperatorToday, "is today")
RESOURCESTRING(cxSFilterOperatorTomorrow, "is tomorrow")
RESOURCESTRING(cxSFilterOperatorLastWeek, "is last week")
RESOURCESTRING(cxSFilterOperatorLastMonth, "is last month")
RESOURCESTRING(cxSFilterOperatorLastYear, "is last year")
RESOURCESTRING(cxSFilterOperatorThisWeek, "is this week")
RESOURCESTRING(cxSFilterOperatorThisMonth, "is this month")
RESOURCESTRING(cxSFilterOperatorThisYear, "is this year")
RESOURCESTRING(cxSFilterOperatorNextWeek, "is next week")
RESOURCESTRING(cxSFilterOperatorNextMonth, "is next month")
RESOURCESTRING(cxSFilterOperatorNextYear, "is next year")
RESOURCESTRING(cxSFilterAndCaption, "and")
RESOURCESTRING(cxSFilterOrCaption, "or")
RESOURCESTRING(cxSFilterNotCaption, "not")
RESOURCESTRING(cxSFilterBlankCaption, "blank")
RESOURCESTRING(cxSFilterOperatorIsNull, "is blank")
RESOURCESTRING(cxSFilterOperatorIsNotNull, "is not blank")
RESOURCESTRING(cxSFilterOperatorBeginsWith, "begins with")
RESOURCESTRING(cxSFilterOperatorDoesNotBeginWith, "does not begin with")
RESOURCESTRING(cxSFilterOperatorEndsWith, "ends with")
RESOURCESTRING(cxSFilterOperatorDoesNotEndWith, "does not end with")
RESOURCESTRING(cxSFilterOperatorContains, "contains")
RESOURCESTRING(cxSFilterOperatorDoesNotContain, "does not contain")
RESOURCESTRING(cxSFilterBoxAllCaption, "(All)")
RESOURCESTRING(cxSFilterBoxCustomCaption, "(Custom...)")
RESOURCESTRING(cxSFilterBoxBlanksCaption, "(Blanks)")
RESOURCESTRING(cxSFilterBoxNonBlanksCaption, "(NonBlanks)")

// The filter texts go through this lookup when it is set (the editor
// framework installs the look-and-feel's resource-string lookup), else each
// record gives its own text.
using TcxFilterResourceStringHook = std::function<std::string(const TResStringRec& rec)>;
TcxFilterResourceStringHook SetFilterResourceStringHook(TcxFilterResourceStringHook hook);
void cxGetFilterResourceString(const TResStringRec& rec, std::string& text);
std::string cxGetFilterResourceString(const TResStringRec& rec);

// The operator of one leaf. Made only by the leaf (RecreateOperator), which
// owns it.
class TcxFilterOperator : public TObject {
  DECLARE_CLASS(TcxFilterOperator, TObject)
public:
  using CreateArgType = TcxFilterCriteriaItem;
  explicit TcxFilterOperator(TcxFilterCriteriaItem* criteriaItem) : FCriteriaItem(criteriaItem) {}

  TcxFilterCriteriaItem* CriteriaItem() const { return FCriteriaItem; }
  TcxFilterCriteria* GetCriteria() const;

  virtual void GetFullExpression(const Variant& value, std::string& text);
  virtual void GetValueExpression(const Variant& value, std::string& text);
  virtual void PrepareDisplayValue(std::string& text) {}
  virtual void Prepare() {}
  virtual bool GetCustomValueExpression(const Variant& value, std::string& text) { return false; }
  // `value` is the record's prepared value, `criteriaValue` the leaf's.
  virtual bool IsSatisfied(const Variant& value, const Variant& criteriaValue) = 0;
  virtual void GetDisplayText(std::string& text) { GetExpressionSign(text); }
  virtual void GetExpressionSign(std::string& text) = 0;
  virtual bool AlwaysShowDescription() { return false; }
  virtual bool IsFullExpression() { return false; }

  std::string DisplayText() { std::string t; GetDisplayText(t); return t; }
  std::string ExpressionSign() { std::string t; GetExpressionSign(t); return t; }

protected:
  // The expression text of one scalar value: NULL, a quoted date or text
  // (quotes inside doubled), or the value's own text.
  std::string ScalarExpression(const Variant& value);

private:
  TcxFilterCriteriaItem* FCriteriaItem;
};

#define CX_FILTER_OPERATOR(Name, Parent)                                          \
  class Name : public Parent {                                                    \
    DECLARE_CLASS(Name, Parent)                                                   \
  public:                                                                         \
    using Parent::Parent;

CX_FILTER_OPERATOR(TcxFilterEqualOperator, TcxFilterOperator)
  bool IsSatisfied(const Variant& value, const Variant& criteriaValue) override;
  void GetDisplayText(std::string& text) override;
  void GetExpressionSign(std::string& text) override { text = "="; }
};
CX_FILTER_OPERATOR(TcxFilterNotEqualOperator, TcxFilterEqualOperator)
  bool IsSatisfied(const Variant& value, const Variant& criteriaValue) override;
  void GetDisplayText(std::string& text) override;
  void GetExpressionSign(std::string& text) override { text = "<>"; }
};
CX_FILTER_OPERATOR(TcxFilterLessOperator, TcxFilterOperator)
  bool IsSatisfied(const Variant& value, const Variant& criteriaValue) override;
  void GetDisplayText(std::string& text) override;
  void GetExpressionSign(std::string& text) override { text = "<"; }
};
CX_FILTER_OPERATOR(TcxFilterLessEqualOperator, TcxFilterOperator)
  bool IsSatisfied(const Variant& value, const Variant& criteriaValue) override;
  void GetDisplayText(std::string& text) override;
  void GetExpressionSign(std::string& text) override { text = "<="; }
};
CX_FILTER_OPERATOR(TcxFilterGreaterOperator, TcxFilterOperator)
  bool IsSatisfied(const Variant& value, const Variant& criteriaValue) override;
  void GetDisplayText(std::string& text) override;
  void GetExpressionSign(std::string& text) override { text = ">"; }
};
CX_FILTER_OPERATOR(TcxFilterGreaterEqualOperator, TcxFilterOperator)
  bool IsSatisfied(const Variant& value, const Variant& criteriaValue) override;
  void GetDisplayText(std::string& text) override;
  void GetExpressionSign(std::string& text) override { text = ">="; }
};
CX_FILTER_OPERATOR(TcxFilterLikeOperator, TcxFilterOperator)
  bool IsSatisfied(const Variant& value, const Variant& criteriaValue) override;
  void GetDisplayText(std::string& text) override;
  void GetExpressionSign(std::string& text) override { text = "LIKE"; }
  void PrepareDisplayValue(std::string& text) override;
};
CX_FILTER_OPERATOR(TcxFilterNotLikeOperator, TcxFilterLikeOperator)
  bool IsSatisfied(const Variant& value, const Variant& criteriaValue) override;
  void GetDisplayText(std::string& text) override;
  void GetExpressionSign(std::string& text) override { text = "NOT LIKE"; }
};
CX_FILTER_OPERATOR(TcxFilterBetweenOperator, TcxFilterOperator)
  bool IsSatisfied(const Variant& value, const Variant& criteriaValue) override;
  void GetDisplayText(std::string& text) override;
  void GetExpressionSign(std::string& text) override { text = "BETWEEN"; }
  bool AlwaysShowDescription() override { return true; }
  bool GetCustomValueExpression(const Variant& value, std::string& text) override;
  void PrepareDisplayValue(std::string& text) override;
};
CX_FILTER_OPERATOR(TcxFilterNotBetweenOperator, TcxFilterBetweenOperator)
  bool IsSatisfied(const Variant& value, const Variant& criteriaValue) override;
  void GetDisplayText(std::string& text) override;
  void GetExpressionSign(std::string& text) override { text = "NOT BETWEEN"; }
};
CX_FILTER_OPERATOR(TcxFilterInListOperator, TcxFilterOperator)
  bool IsSatisfied(const Variant& value, const Variant& criteriaValue) override;
  void GetDisplayText(std::string& text) override;
  void GetExpressionSign(std::string& text) override { text = "IN"; }
  bool AlwaysShowDescription() override { return true; }
  bool GetCustomValueExpression(const Variant& value, std::string& text) override;
  void PrepareDisplayValue(std::string& text) override;
};
CX_FILTER_OPERATOR(TcxFilterNotInListOperator, TcxFilterInListOperator)
  bool IsSatisfied(const Variant& value, const Variant& criteriaValue) override;
  void GetDisplayText(std::string& text) override;
  void GetExpressionSign(std::string& text) override { text = "NOT IN"; }
};
CX_FILTER_OPERATOR(TcxFilterNullOperator, TcxFilterEqualOperator)
  bool IsSatisfied(const Variant& value, const Variant& criteriaValue) override;
  void GetDisplayText(std::string& text) override;
  void GetValueExpression(const Variant& value, std::string& text) override { text = "NULL"; }
  void PrepareDisplayValue(std::string& text) override;
};
CX_FILTER_OPERATOR(TcxFilterNotNullOperator, TcxFilterNullOperator)
  bool IsSatisfied(const Variant& value, const Variant& criteriaValue) override;
  void GetDisplayText(std::string& text) override;
  void GetExpressionSign(std::string& text) override { text = "<>"; }
};

// The relative-date operators: a record fits when its value is not null
// and lies in [Date1, Date2), computed from today by Prepare.
CX_FILTER_OPERATOR(TcxFilterDateOperator, TcxFilterOperator)
  TDateTime Date1() const { return FDate1; }
  TDateTime Date2() const { return FDate2; }
  bool IsSatisfied(const Variant& value, const Variant& criteriaValue) override;
  void GetExpressionSign(std::string& text) override { GetDisplayText(text); }
  void GetFullExpression(const Variant& value, std::string& text) override;
  bool IsFullExpression() override { return true; }
  void PrepareDisplayValue(std::string& text) override { text.clear(); }

protected:
  void SetRange(TDateTime date1, TDateTime date2) { FDate1 = date1; FDate2 = date2; }

private:
  TDateTime FDate1 = 0, FDate2 = 0;
};

#define CX_FILTER_DATE_OPERATOR(Name)                                             \
  CX_FILTER_OPERATOR(Name, TcxFilterDateOperator)                                 \
    void Prepare() override;                                                      \
    void GetDisplayText(std::string& text) override;                              \
  };
CX_FILTER_DATE_OPERATOR(TcxFilterYesterdayOperator)
CX_FILTER_DATE_OPERATOR(TcxFilterTodayOperator)
CX_FILTER_DATE_OPERATOR(TcxFilterTomorrowOperator)
CX_FILTER_DATE_OPERATOR(TcxFilterLastWeekOperator)
CX_FILTER_DATE_OPERATOR(TcxFilterLastMonthOperator)
CX_FILTER_DATE_OPERATOR(TcxFilterLastYearOperator)
CX_FILTER_DATE_OPERATOR(TcxFilterThisWeekOperator)
CX_FILTER_DATE_OPERATOR(TcxFilterThisMonthOperator)
CX_FILTER_DATE_OPERATOR(TcxFilterThisYearOperator)
CX_FILTER_DATE_OPERATOR(TcxFilterNextWeekOperator)
CX_FILTER_DATE_OPERATOR(TcxFilterNextMonthOperator)
CX_FILTER_DATE_OPERATOR(TcxFilterNextYearOperator)
#undef CX_FILTER_DATE_OPERATOR

// The class of each kind, before the null rule of the leaf.
TClass cxFilterOperatorClass(TcxFilterOperatorKind kind);

// --- value texts ----------------------------------------------------------------
void cxFilterValueToText(const Variant& value, std::string& text);
// The token from `pos` (1-based) to the next ";" or the end, trimmed; `pos`
// moves past the ";".
void cxGetFilterValueToken(const std::string& text, size_t& pos, std::string& token);
void cxFilterBetweenValueFromText(const std::string& text, Variant& value);
// An in-list text with no token gives an empty array.
void cxFilterListValueFromText(const std::string& text, Variant& value);
void cxFilterBetweenValueToText(const Variant& value, std::string& text);
void cxFilterListValueToText(const Variant& value, std::string& text);

// --- LIKE ------------------------------------------------------------------------
// Whether `text` matches `pattern`, where every `many` character stands for
// any run of characters and every `one` character for one character. Runs in
// time linear in text length times pattern length, whatever the pattern.
bool cxLike(std::string_view text, std::string_view pattern, char many, char one);
// Cuts leading/trailing wildcards: 0 none (or a pattern shorter than two),
// 1 a trailing one ("begins with"), 2 a leading one ("ends with"), 3 both.
int cxLikeAnalyzePattern(std::string& pattern, char wildcard);
void cxLikeRemoveDoubleWildcards(std::string& text, char wildcard);

}  // namespace tarnel::datacontroller
