// The date editor: typed text to a date on validation, the date a text
// that is no date gives, validation through the event, the date mask and
// a picked date that keeps the time.
#include "inplace/editors/dateedit.h"

#include <gtest/gtest.h>

#include "inplace/formats/datetext.h"
#include "opencontainer.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"
#include "platform/testing/raises.h"

namespace {

// Today is Sunday 2024-02-11; dates are day.month.year.
class DateEdit : public THostedEditorTest<TdxInplaceDateEdit> {
protected:
  DateEdit() : Clock(EncodeDate(2024, 2, 11) + EncodeTime(9, 0, 0, 0)), ClockGuard(Clock) {
    TFormatSettings settings;
    settings.DateSeparator = '.';
    settings.ShortDateFormat = "dd.mm.yyyy";
    Locale = std::make_unique<TFormatSettingsOverride>(settings);
  }
  void SetUp() override {
    THostedEditorTest::SetUp();
    Edit->OnDateChange = [this](TObject*) { ++DateChanges; };
    Edit->ShowEdit(Rect(10, 10, 200, 32));
    PumpMessages();
  }
  // Types a text over the whole value and validates it.
  void TypeAndValidate(const std::string& text) {
    Edit->SelectAll();
    if (text.empty()) PressKey(VK_DELETE);
    else TypeText(text);
    Edit->ValidateEdit();
  }
  Variant Value() {
    Variant v;
    Edit->GetEditValue(v);
    return v;
  }
  TFakeClock Clock;
  TServiceOverride<TClockService> ClockGuard;
  std::unique_ptr<TFormatSettingsOverride> Locale;
  int DateChanges = 0;
};

TEST_F(DateEdit, TypedTextBecomesTheDateOnValidation) {
  struct Case {
    const char* name;
    const char* typed;
    TDateTime date;
  } cases[] = {
      {"a date", "05.03.2024", EncodeDate(2024, 3, 5)},
      {"a date word", "tomorrow", EncodeDate(2024, 2, 12)},
      {"a date with a time", "05.03.2024 14:30", EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 0, 0)},
      {"cleared text", "", dxNullDate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetEditValue(Variant(std::string("01.01.2000")));
    DateChanges = 0;
    TypeAndValidate(c.typed);
    EXPECT_EQ(Edit->GetDate(), c.date);
    EXPECT_EQ(DateChanges, 1) << "once";
  }
  EXPECT_TRUE(VarIsNull(Value())) << "no date reads as Null";
}

TEST_F(DateEdit, ATextThatIsNoDateGivesTheDateOnErrorSays) {
  const TDateTime before = EncodeDate(2020, 6, 1);
  struct Case {
    const char* name;
    TDateOnError onError;
    TDateTime date;
  } cases[] = {
      {"today gives today", deToday, EncodeDate(2024, 2, 11)},
      {"null gives no date", deNull, dxNullDate},
      {"no change keeps the value", deNoChange, before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetDateOnError(c.onError);
    Edit->SetEditValue(VarFromDateTime(before));
    TypeAndValidate("nonsense");
    EXPECT_EQ(Edit->GetDate(), c.date);
  }
  TdxInplaceDateEdit fresh(nullptr);
  EXPECT_EQ(fresh.DateOnError(), deToday);
  EXPECT_EQ(fresh.DateButtons(), (TDateButtons{btnToday, btnClear}));
  EXPECT_TRUE(fresh.SaveTime());
}

TEST_F(DateEdit, ValidationRefusesOrLetsTheHandlerDecide) {
  Edit->SetDateValidation(true);
  Edit->SetEditValue(VarFromDateTime(EncodeDate(2020, 6, 1)));
  TCountingBeep beeps;
  EXPECT_RAISES(Exception, TypeAndValidate("nonsense"), "Invalid Date");
  EXPECT_EQ(Edit->GetDate(), EncodeDate(2020, 6, 1)) << "the value is not taken";
  EXPECT_EQ(beeps.Types.size(), 1u);
  Edit->OnDateValidateInput = [](TObject*, const std::string& text, TDateTime& date, std::string&, bool& error) {
    if (text == "payday") {
      date = EncodeDate(2024, 2, 25);
      error = false;
    }
  };
  TypeAndValidate("payday");
  EXPECT_EQ(Edit->GetDate(), EncodeDate(2024, 2, 25));
  Edit->SetCloseFlag(true);
  TypeAndValidate("nonsense");
  EXPECT_EQ(Edit->GetText(), "") << "while closing: cancelled and cleared, no error";
  Edit->SetCloseFlag(false);
}

TEST_F(DateEdit, AnUntouchedDateMaskIsNoDate) {
  Edit->SetUseEditMask(true);
  EXPECT_EQ(Edit->EditMask(), "!99.99.9999;1; ");
  EXPECT_EQ(Edit->StoredValues() & dxStoredValue::EditMask, dxStoredValue::EditMask);
  Edit->SetDateValidation(true);
  Edit->SetEditValue(Null());
  Edit->SetModified(true);
  Edit->ValidateEdit();
  EXPECT_TRUE(VarIsNull(Value()));
  std::string s = "x";
  Edit->GetValueText(s);
  EXPECT_EQ(s, "");
  Edit->SetEditValue(VarFromDateTime(EncodeDate(2024, 3, 5)));
  EXPECT_EQ(Edit->GetText(), "05.03.2024");
  Edit->SetUseEditMask(false);
  EXPECT_EQ(Edit->StoredValues() & dxStoredValue::EditMask, 0) << "no mask is no mask set on purpose";
  EXPECT_EQ(Edit->GetText(), dxDateTimeToText(EncodeDate(2024, 3, 5)));
}

TEST_F(DateEdit, APickedDateKeepsTheTimeWithSaveTime) {
  const TDateTime opened = EncodeDate(2024, 3, 1) + EncodeTime(14, 30, 0, 0);
  struct Case {
    const char* name;
    bool saveTime;
    TDateTime date;
  } cases[] = {{"time kept", true, EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 0, 0)},
               {"date alone", false, EncodeDate(2024, 3, 5)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetSaveTime(c.saveTime);
    Edit->SetEditValue(VarFromDateTime(opened));
    EXPECT_EQ(DateChanges, 0) << "a value from the host is no date change";
    Edit->SetDateDroppedDown(opened);
    Edit->DateChosen(EncodeDate(2024, 3, 5));
    EXPECT_EQ(Edit->GetDate(), c.date);
    EXPECT_TRUE(Edit->GetModified());
    EXPECT_EQ(DateChanges, 1);
    DateChanges = 0;
  }
}

} // namespace
