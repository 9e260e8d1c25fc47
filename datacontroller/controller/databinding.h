// The base of a control's data binding, and small date, text and format
// routines the data controller and the editors share.
#pragma once

#include <string>
#include <string_view>

#include "platform/classes/component.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/event.h"
#include "platform/rtl/variant.h"
#include "datacontroller/namespace.h"

class TBasicAction;

namespace tarnel::datacontroller {

// The object through which a bound control reads and writes its one value.
// The control makes it with itself as owner and data component and hangs its
// handlers on the three events; descendants bind to a real data source. The
// base serves no data: the stored value is null, every request is granted.
class TcxCustomDataBinding : public TPersistent {
  DECLARE_CLASS(TcxCustomDataBinding, TPersistent)
public:
  TcxCustomDataBinding(TPersistent* owner, TComponent* dataComponent);

  TComponent* DataComponent() const { return FDataComponent; }
  TPersistent* GetOwner() override { return FOwner; }

  virtual void DataChange();
  virtual void DataSetChange();
  virtual bool ExecuteAction(TBasicAction* action) { return false; }
  virtual bool UpdateAction(TBasicAction* action) { return false; }
  virtual void UpdateData();
  virtual void GetStoredValue(int valueSource, bool focused, Variant& value);
  virtual bool IsDataAvailable() { return true; }
  virtual void Reset() {}
  virtual bool SetEditMode() { return true; }
  virtual void SetStoredValue(int valueSource, const Variant& value) {}
  virtual void UpdateDataSource() {}

  TNotifyEvent OnDataChange;
  TNotifyEvent OnDataSetChange;
  TNotifyEvent OnUpdateData;

private:
  TPersistent* FOwner;
  TComponent* FDataComponent;
};

// The date and the time parts of a date-time.
TDateTime cxDateOf(TDateTime value);
TDateTime cxTimeOf(TDateTime value);
// The first day of the week from the regional settings, 0 = Sunday .. 6.
int cxFirstDayOfWeek();
// The start of the week that holds `date`: never after it, at most six days
// before it.
TDateTime cxGetWeekStart(TDateTime date);
// Whether `text` equals `prefix` (or, with `partial`, begins with it),
// ignoring case; an empty prefix matches only an empty text.
bool cxTextStartsWith(const std::string& text, const std::string& prefix, bool partial);
// The same test with the prefix upper-cased once, for a search that tries
// one prefix against many texts. With `partial`, only as many leading
// characters of a text as the prefix has are upper-cased: case mapping keeps
// the character count, so the outcome is that of upper-casing the whole text.
//
// Texts whose leading characters lie below U+0800 (Latin, Greek, Cyrillic
// and their neighbours) are compared character by character through a table
// of those characters' upper-case forms, made once per matcher with one
// case mapping; the rest go through the case mapping of the text itself.
// Both ways give the same answer, as the mapping works character by
// character.
class TcxTextPrefixMatcher {
public:
  TcxTextPrefixMatcher(const std::string& prefix, bool partial);
  bool Matches(std::string_view text) const;
  const std::string& Prefix() const { return FPrefix; }

private:
  // 1 for a match, 0 for none, -1 where the table cannot tell.
  int MatchesByTable(std::string_view text) const;

  std::string FPrefix, FUpperPrefix;
  std::u32string FUpperChars; // FUpperPrefix by characters
  size_t FLength; // in characters; 0 for the empty prefix
  bool FPartial;
  // Upper-case forms of U+0000..U+07FF by code point; empty until the first
  // text needs it, and left empty when the mapping does not allow it.
  mutable std::u16string FTable;
  mutable bool FTableTried = false;
};
// A number format for currency values from the regional settings, such as
// "$,0.00".
void cxGetCurrencyDisplayFormat(std::string& format);

}  // namespace tarnel::datacontroller
